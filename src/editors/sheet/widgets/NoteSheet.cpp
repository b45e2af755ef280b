#include "NoteSheet.h"

#include "AppError.h"
#include "Grid.h"
#include "SheetRecord.h"
#include "Workbook.h"

#include <QThreadPool>

#include <memory>

NoteSheet::NoteSheet(Grid &grid, QObject *parent) : QObject(parent), m_grid(grid)
{
    connect(&m_grid.workbook(), &Workbook::changed, this, &NoteSheet::changed);
    connect(&m_grid.workbook(), &Workbook::structureChanged, this, &NoteSheet::changed);
    connect(&m_grid, &Grid::sizesChanged, this, &NoteSheet::changed);
    m_idle.setSingleShot(true);
    m_idle.setInterval(kIdleMs);
    connect(&m_idle, &QTimer::timeout, this, &NoteSheet::buildInBackground);
}

NoteSheet::~NoteSheet() = default;

void NoteSheet::changed()
{
    ++m_generation;
    m_recordCurrent = false;
    m_idle.start();
}

bool NoteSheet::recordReady() const
{
    return m_recordCurrent
        || (m_build && m_build->generation == m_generation
            && m_build->record.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

QByteArray NoteSheet::record()
{
    if (m_recordCurrent)
        return m_record;
    if (m_build && m_build->generation == m_generation) {
        const std::shared_future<QByteArray> built = std::exchange(m_build, std::nullopt)->record;
        takeRecord(built.get()); // rethrows what the worker threw
        return m_record;
    }
    takeRecord(SheetRecord::encode(m_grid.workbook()));
    return m_record;
}

void NoteSheet::buildInBackground()
{
    if (m_recordCurrent || (m_build && m_build->generation == m_generation))
        return;
    // The copy is the only part on this thread; the worker owns it and the promise alone, so
    // a build that a newer change makes useless simply runs out.
    std::shared_ptr<const Workbook> copy = m_grid.workbook().copy();
    auto promise = std::make_shared<std::promise<QByteArray>>();
    m_build = Build {m_generation, promise->get_future().share()};
    QThreadPool::globalInstance()->start([copy = std::move(copy), promise] {
        try {
            promise->set_value(SheetRecord::encode(*copy));
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
}

void NoteSheet::load(const QByteArray &record)
{
    if (m_kept && !record.isEmpty() && m_kept->record == record) {
        Kept back = std::exchange(m_kept, std::nullopt).value();
        keepShownSheet();
        m_grid.loadWorkbook(*back.workbook);
        takeRecord(record);
        return;
    }
    Workbook loaded;
    try {
        SheetRecord::decode(loaded, record);
    } catch (const AppError &) {
        clear();
        takeRecord(record);
        throw;
    }
    keepShownSheet();
    m_grid.loadWorkbook(loaded);
    takeRecord(record);
}

void NoteSheet::clear()
{
    keepShownSheet();
    m_grid.clearGrid();
    takeRecord(QByteArray());
}

// Only a sheet whose record is made and holds something is kept: a later load can tell it by
// that record.
void NoteSheet::keepShownSheet()
{
    if (!m_recordCurrent || m_record.isEmpty())
        return;
    auto workbook = std::make_unique<Workbook>();
    workbook->setAutoCalculate(false); // the formulas keep their results; nothing to calculate
    workbook->takeContents(m_grid.workbook());
    m_kept = Kept {m_record, std::move(workbook)};
}

void NoteSheet::takeRecord(const QByteArray &record)
{
    m_record = record;
    m_recordCurrent = true;
    m_build.reset();
    m_idle.stop();
}
