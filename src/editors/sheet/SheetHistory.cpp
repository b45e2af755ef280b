#include "SheetHistory.h"

#include "Workbook.h"
#include "Worksheet.h"

#include <QScopedValueRollback>
#include <QUndoCommand>

namespace {

// Steps kept; older ones are forgotten first.
constexpr int kUndoLimit = 200;

bool sameContents(const Worksheet::Contents &a, const Worksheet::Contents &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const Worksheet::CellContent &x = a[i].second;
        const Worksheet::CellContent &y = b[i].second;
        // Formula results are the engine's; only what the user gave counts.
        const bool sameValue = !x.formula.isEmpty() || x.value == y.value;
        if (a[i].first != b[i].first || x.formula != y.formula || !sameValue
            || !(x.format == y.format))
            return false;
    }
    return true;
}

} // namespace

// One step over a range of one sheet.
class RangeStep : public QUndoCommand
{
public:
    RangeStep(SheetHistory &history, Workbook &workbook, int sheet, const QRect &range,
              const QString &text, Worksheet::Contents before, Worksheet::Contents after)
        : QUndoCommand(text), m_history(history), m_workbook(workbook), m_sheet(sheet),
          m_range(range), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { put(m_before); }
    void redo() override
    {
        if (m_done) // the change itself already made the cells so
            put(m_after);
        m_done = true;
    }

private:
    void put(const Worksheet::Contents &cells)
    {
        if (m_sheet >= m_workbook.worksheets().size())
            return;
        m_workbook.worksheet(m_sheet)->restoreContents(m_range, cells);
        emit m_history.restored(m_sheet, m_range);
    }

    SheetHistory &m_history;
    Workbook &m_workbook;
    int m_sheet;
    QRect m_range;
    Worksheet::Contents m_before, m_after;
    bool m_done = false;
};

// One step over every sheet.
class SheetsStep : public QUndoCommand
{
public:
    using Snapshots = std::vector<Worksheet::Snapshot>;
    SheetsStep(SheetHistory &history, Workbook &workbook, const QString &text, Snapshots before,
               Snapshots after)
        : QUndoCommand(text), m_history(history), m_workbook(workbook), m_before(std::move(before)),
          m_after(std::move(after))
    {
    }
    void undo() override { put(m_before); }
    void redo() override
    {
        if (m_done)
            put(m_after);
        m_done = true;
    }

private:
    void put(const Snapshots &sheets)
    {
        const Workbook::UpdateGroup group(m_workbook);
        for (size_t i = 0; i < sheets.size() && i < size_t(m_workbook.worksheets().size()); ++i)
            m_workbook.worksheet(int(i))->restore(sheets[i]);
        emit m_history.restored(0, QRect());
    }

    SheetHistory &m_history;
    Workbook &m_workbook;
    Snapshots m_before, m_after;
    bool m_done = false;
};

SheetHistory::SheetHistory(Workbook &workbook, QObject *parent)
    : QObject(parent), m_workbook(workbook)
{
    m_stack.setUndoLimit(kUndoLimit);
}

SheetHistory::~SheetHistory() = default;

void SheetHistory::changeCells(int sheetIndex, const QRect &range, const QString &text,
                               const std::function<void()> &change)
{
    if (m_recording || range.isEmpty()) {
        change();
        return;
    }
    const QScopedValueRollback recording(m_recording, true);
    const Worksheet &sheet = *m_workbook.worksheet(sheetIndex);
    Worksheet::Contents before = sheet.contents(range);
    const auto keep = [&] {
        Worksheet::Contents after = sheet.contents(range);
        if (!sameContents(before, after))
            push(new RangeStep(*this, m_workbook, sheetIndex, range, text, std::move(before),
                               std::move(after)));
    };
    try {
        change();
    } catch (...) {
        keep();
        throw;
    }
    keep();
}

void SheetHistory::changeSheets(const QString &text, const std::function<void()> &change)
{
    if (m_recording) {
        change();
        return;
    }
    const QScopedValueRollback recording(m_recording, true);
    const auto all = [this] {
        SheetsStep::Snapshots sheets;
        for (const Worksheet *sheet : m_workbook.worksheets())
            sheets.push_back(sheet->snapshot());
        return sheets;
    };
    SheetsStep::Snapshots before = all();
    // A command that found nothing to do, or was refused (no room for a row), keeps no step.
    bool changed = false;
    const QMetaObject::Connection watch
        = connect(&m_workbook, &Workbook::changed, this, [&changed] { changed = true; });
    try {
        change();
    } catch (...) {
        disconnect(watch);
        throw;
    }
    disconnect(watch);
    if (changed)
        push(new SheetsStep(*this, m_workbook, text, std::move(before), all()));
}

void SheetHistory::push(QUndoCommand *step)
{
    m_stack.push(step);
}
