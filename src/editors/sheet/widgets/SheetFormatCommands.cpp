#include "SheetFormatCommands.h"

#include "CellMerging.h"
#include "CellRangeLimit.h"
#include "FormatToolBars.h"
#include "FormattingCommands.h"
#include "Grid.h"
#include "NumberFormatKind.h"
#include "SelectionFormat.h"
#include "SheetFormatPage.h"
#include "SheetHistory.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QAction>
#include <QComboBox>
#include <QPainter>
#include <QSpinBox>
#include <QToolButton>

namespace {

constexpr int kNoFill = 0; // the background box's first entry

QIcon swatch(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    if (color.isValid()) {
        painter.setBrush(color);
        painter.drawRect(0, 0, 15, 15);
    } else { // no fill: an empty box, struck through
        painter.setBrush(Qt::white);
        painter.drawRect(0, 0, 15, 15);
        painter.setPen(QPen(Qt::red, 1.5));
        painter.drawLine(2, 13, 13, 2);
    }
    return QIcon(pixmap);
}

// Adds to one cell the borders a border tag draws on a selection, the steps in their order so
// that where two set the same side the later one's line style stays: the top and bottom edges,
// the left and right edges, the inner vertical lines, the inner horizontal lines. Borders are
// black; the cell's other borders stay.
void addTagBorders(CellFormat &format, int tag, const QRect &cells, int row, int col)
{
    const auto add = [&format](BorderSide side, int code) {
        if (code != 0)
            format.border(side) = CellBorder {true, static_cast<LineStyle>(code), 0};
    };
    constexpr int thin = static_cast<int>(LineStyle::Thin);
    if (row == cells.top())
        add(BorderSide::North, (tag >> 8) & 7);
    if (row == cells.bottom())
        add(BorderSide::South, (tag >> 12) & 7);
    if (col == cells.left())
        add(BorderSide::West, tag & 7);
    if (col == cells.right())
        add(BorderSide::East, (tag >> 4) & 7);
    if ((tag & 0x8) && cells.left() < cells.right()) {
        if (col > cells.left())
            add(BorderSide::West, thin);
        if (col < cells.right())
            add(BorderSide::East, thin);
    }
    if ((tag & 0x800) && cells.top() < cells.bottom()) {
        if (row > cells.top())
            add(BorderSide::North, thin);
        if (row < cells.bottom())
            add(BorderSide::South, thin);
    }
}

} // namespace

SheetFormatCommands::SheetFormatCommands(Grid &grid, SheetFormatPage &page,
                                         FormattingCommands &shared, Dialogs &dialogs,
                                         QWidget &window, QObject *parent)
    : QObject(parent), m_grid(grid), m_page(page), m_shared(shared), m_dialogs(dialogs),
      m_window(window), m_merging(new CellMerging(grid, dialogs, window, this))
{
    m_lastFont.font = QFont(QStringLiteral("Arial"), 10);
    m_lastFont.color = Qt::black;
    connectPage(shared);
    CbBackgroundColorGetColors();
}

SheetFormatCommands::~SheetFormatCommands()
{
    if (m_shared.sheet == this)
        m_shared.sheet = nullptr;
}

void SheetFormatCommands::run(const std::function<void()> &handler)
{
    if (m_shared.runCommand)
        m_shared.runCommand(handler);
    else
        handler();
    // Typing goes on in the grid, not in the box or button that ran the command.
    if (m_grid.isVisible())
        m_grid.setFocus(Qt::OtherFocusReason);
}

void SheetFormatCommands::connectPage(FormattingCommands &shared)
{
    shared.sheet = this;
    const auto onClick = [this, &shared](QToolButton *button,
                                         void (FormattingCommands::*handler)()) {
        connect(button, &QToolButton::clicked, this,
                [this, &shared, handler] { run([&shared, handler] { (shared.*handler)(); }); });
    };
    onClick(m_page.tbBold1(), &FormattingCommands::tbBoldClick);
    onClick(m_page.tbItalic1(), &FormattingCommands::tbItalicClick);
    onClick(m_page.tbUnderline1(), &FormattingCommands::tbUnderlineClick);
    onClick(m_page.tbLeftAlign1(), &FormattingCommands::tbLeftAlignClick);
    onClick(m_page.tbCenterAlign1(), &FormattingCommands::tbCenterAlignClick);
    onClick(m_page.tbRightAlign1(), &FormattingCommands::tbRightAlignClick);
    onClick(m_page.btnFont1(), &FormattingCommands::btnFontClick);
    connect(m_page.cboFont1(), &QComboBox::activated, this,
            [this, &shared] { run([&shared] { shared.cboFontChange(); }); });
    FormatToolBars::onFontSizeChosen(*m_page.seFontSize1(), this, [this, &shared](bool) {
        run([&shared] { shared.seFontSizeChange(); });
    });

    for (QToolButton *button :
         {m_page.btnTopAlign(), m_page.btnVCenterAlign(), m_page.btnVBottomAlign()}) {
        button->setCheckable(true);
        connect(button, &QToolButton::clicked, this, [this, button] {
            // The button shows what the cells have, not what the click made of it.
            button->setChecked(!button->isChecked());
            run([this, button] { btnTopAlignClick(button); });
        });
    }
    connect(m_page.btnMergeCells(), &QToolButton::clicked, this, [this] {
        run([this] { m_merging->btnMergeCellsClick(); });
        GridSelection(); // pressed exactly when the selection is a merged cell
    });
    connect(m_page.CbBackgroundColor(), &QComboBox::activated, this,
            [this] { run([this] { CbBackgroundColorSelect(); }); });
    connect(m_page.cbNumberFormat(), &QComboBox::activated, this,
            [this] { run([this] { cbNumberFormatSelect(); }); });
    for (QAction *action : m_page.borderActions()) {
        connect(action, &QAction::triggered, this, [this, action] {
            run([this, action] { AcBorderNoneExecute(action->property("tag").toInt()); });
        });
    }
    const struct
    {
        QToolButton *button;
        void (SheetFormatCommands::*handler)();
    } rowColumnButtons[] = {
        {m_page.ToolButton20(), &SheetFormatCommands::ToolButton20Click},
        {m_page.ToolButton26(), &SheetFormatCommands::ToolButton26Click},
        {m_page.ToolButton31(), &SheetFormatCommands::ToolButton31Click},
        {m_page.ToolButton32(), &SheetFormatCommands::ToolButton32Click},
    };
    for (const auto &entry : rowColumnButtons) {
        const auto handler = entry.handler;
        connect(entry.button, &QToolButton::clicked, this,
                [this, handler] { run([this, handler] { (this->*handler)(); }); });
    }
    connect(&m_grid, &Grid::selectionMoved, this, &SheetFormatCommands::GridSelection);
    connect(&m_grid, &Grid::workbookReplaced, this,
            &SheetFormatCommands::CbBackgroundColorGetColors);
    connect(&m_grid, &Grid::commandFailed, this,
            [this](const QString &message) { m_dialogs.showError(&m_window, message); });
}

QRect SheetFormatCommands::selectedCells() const
{
    return m_grid.selectionRect().translated(-1, -1);
}

void SheetFormatCommands::recorded(const QString &text, const std::function<void()> &change)
{
    QRect cells = selectedCells();
    if (m_grid.col() > 0 && m_grid.row() > 0) {
        const QRect cursor(m_grid.col() - 1, m_grid.row() - 1, 1, 1);
        cells = cells.isEmpty() ? cursor : cells.united(cursor);
    }
    m_grid.history().changeCells(0, cells, text, change);
}

void SheetFormatCommands::formatSelection(const std::function<void(CellFormat &)> &change)
{
    const QRect cells = selectedCells();
    if (cells.isEmpty())
        return;
    CellRangeLimit::check(cells, tr("Formatting"));
    Worksheet &sheet = m_grid.worksheet();
    const Workbook::UpdateGroup group(m_grid.workbook());
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int col = cells.left(); col <= cells.right(); ++col) {
            CellFormat format = sheet.format(row, col);
            change(format);
            sheet.setFormat(row, col, format);
        }
    }
}

void SheetFormatCommands::formatCursorCell(const std::function<void(CellFormat &)> &change)
{
    const int row = m_grid.row() - 1;
    const int col = m_grid.col() - 1;
    if (row < 0 || col < 0)
        return;
    Worksheet &sheet = m_grid.worksheet();
    CellFormat format = sheet.format(row, col);
    change(format);
    sheet.setFormat(row, col, format);
}

void SheetFormatCommands::fontNameFromBoxToCursorCell()
{
    const QString name = m_page.cboFont1()->currentText();
    formatCursorCell([&name](CellFormat &format) { format.fontName = name; });
}

// ---------------------------------------------------------------------------------------------
// The refresh

void SheetFormatCommands::GridSelection()
{
    try {
        refresh();
    } catch (...) { // a refresh that fails leaves the tools as far as it got; nothing to report
    }
}

void SheetFormatCommands::refresh()
{
    const QRect cells = selectedCells();
    if (cells.isEmpty())
        return;
    const SelectionFormat common = SelectionFormat::read(m_grid.worksheet(), cells);

    // A box the user is typing into is left alone until the typing ends.
    QSpinBox *size = m_page.seFontSize1();
    if (!FormatToolBars::isBeingEdited(*size))
        size->setValue(common.fontSize ? qRound(*common.fontSize) : 0);
    QComboBox *font = m_page.cboFont1();
    if (!FormatToolBars::isBeingEdited(*font)) {
        const QString name = common.fontName.value_or(QString());
        font->setCurrentIndex(name.isEmpty() ? -1 : font->findText(name, Qt::MatchFixedString));
        // A font that is not installed keeps its name in the box, so that the commands that
        // pass the box's name on do not drop it from the cell.
        font->setEditText(name);
    }
    QComboBox *background = m_page.CbBackgroundColor();
    const int entry = common.background ? *common.background + 1 : kNoFill;
    background->setCurrentIndex(entry < background->count() ? entry : kNoFill);

    m_page.cbNumberFormat()->setCurrentIndex(
        common.numberFormat ? NumberFormatKind::kindOf(*common.numberFormat) : -1);
    m_page.tbBold1()->setChecked(common.bold);
    m_page.tbItalic1()->setChecked(common.italic);
    m_page.tbUnderline1()->setChecked(common.underline);
    m_page.btnTopAlign()->setChecked(common.vAlign == 1);
    m_page.btnVCenterAlign()->setChecked(common.vAlign == 2);
    m_page.btnVBottomAlign()->setChecked(common.vAlign == 3);
    m_page.btnMergeCells()->setChecked(!m_merging->selectedMerge().isNull());
}

// ---------------------------------------------------------------------------------------------
// Font, styles, alignment

void SheetFormatCommands::setOneStyle(RichTextControl::FontStyle style)
{
    recorded(tr("Font Style"), [&] {
        const Workbook::UpdateGroup group(m_grid.workbook());
        formatSelection([style](CellFormat &format) {
            format.bold = style == RichTextControl::Bold;
            format.italic = style == RichTextControl::Italic;
            format.underline = style == RichTextControl::Underline;
            format.strikeOut = style == RichTextControl::StrikeOut;
        });
        fontNameFromBoxToCursorCell();
    });
}

void SheetFormatCommands::alignByTag(int tag)
{
    recorded(tr("Alignment"), [&] {
        const Workbook::UpdateGroup group(m_grid.workbook());
        formatSelection([tag](CellFormat &format) { format.hAlign = tag - 100; });
        fontNameFromBoxToCursorCell();
    });
}

void SheetFormatCommands::cboFontChange()
{
    recorded(tr("Font"), [this] { fontNameFromBoxToCursorCell(); });
}

void SheetFormatCommands::seFontSizeChange()
{
    recorded(tr("Font Size"), [this] {
        const Workbook::UpdateGroup group(m_grid.workbook());
        const double points = m_page.seFontSize1()->value();
        formatCursorCell([points](CellFormat &format) { format.fontSize = points; });
        fontNameFromBoxToCursorCell();
    });
}

void SheetFormatCommands::btnFontClick()
{
    const std::optional<FontChoice> choice = m_dialogs.chooseFont(&m_window, {}, m_lastFont);
    if (!choice)
        return;
    m_lastFont = *choice;
    const QString name = choice->font.family();
    const double points = choice->font.pointSizeF();
    recorded(tr("Font"), [&] {
        formatSelection([&](CellFormat &format) {
            format.fontName = name;
            format.fontSize = points;
        });
    });
}

void SheetFormatCommands::btnTopAlignClick(QToolButton *button)
{
    const bool pressed = button->isChecked();
    const int alignment = pressed ? 0 : button->property("tag").toInt() - 110;
    recorded(tr("Alignment"), [&] {
        formatSelection([alignment](CellFormat &format) { format.vAlign = alignment; });
    });
    button->setChecked(!pressed);
}

// ---------------------------------------------------------------------------------------------
// Background

void SheetFormatCommands::CbBackgroundColorGetColors()
{
    QComboBox *box = m_page.CbBackgroundColor();
    box->clear();
    box->addItem(swatch(QColor()), QStringLiteral("no fill"));
    const QList<PaletteEntry> &palette = m_grid.workbook().palette();
    for (int i = 0; i < palette.size(); ++i)
        box->addItem(swatch(palette.at(i).color),
                     QStringLiteral("%1: %2").arg(i).arg(palette.at(i).name)); // "%d: %s"
}

void SheetFormatCommands::CbBackgroundColorSelect()
{
    const int entry = m_page.CbBackgroundColor()->currentIndex();
    const int background = entry <= kNoFill ? -1 : entry - 1;
    recorded(tr("Background"), [&] {
        formatSelection([background](CellFormat &format) { format.background = background; });
    });
}

void SheetFormatCommands::cbNumberFormatSelect()
{
    const int kind = m_page.cbNumberFormat()->currentIndex();
    if (kind < 0)
        return;
    const QString code = NumberFormatKind::code(NumberFormatKind::Kind(kind));
    recorded(tr("Number Format"),
             [&] { formatSelection([&code](CellFormat &format) { format.numberFormat = code; }); });
}

// ---------------------------------------------------------------------------------------------
// Borders

void SheetFormatCommands::AcBorderNoneExecute(int tag)
{
    recorded(tr("Borders"), [&] { drawBorders(tag); });
}

void SheetFormatCommands::drawBorders(int tag)
{
    const QRect cells = selectedCells();
    if (cells.isEmpty())
        return;
    if (tag == 0) {
        formatSelection([](CellFormat &format) { format.borders = {}; });
        return;
    }
    CellRangeLimit::check(cells, tr("Borders"));
    // Only the edge cells change unless inner lines are asked for.
    const bool inner = (tag & 0x808) != 0;
    Worksheet &sheet = m_grid.worksheet();
    const Workbook::UpdateGroup group(m_grid.workbook());
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int col = cells.left(); col <= cells.right(); ++col) {
            if (!inner && row > cells.top() && row < cells.bottom() && col > cells.left()
                && col < cells.right())
                continue;
            const CellFormat &before = sheet.format(row, col);
            CellFormat format = before;
            addTagBorders(format, tag, cells, row, col);
            if (!(format == before))
                sheet.setFormat(row, col, format);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rows and columns

void SheetFormatCommands::ToolButton20Click()
{
    m_grid.history().changeSheets(tr("Insert Row"), [this] {
        const int row = m_grid.row();
        if (row < 1)
            return;
        // Room for the last used row, which moves down.
        const QRect used = m_grid.worksheet().usedRange();
        if (!used.isNull() && used.bottom() + 1 == m_grid.rowCount() - 1)
            m_grid.setRowCount(m_grid.rowCount() + 1);
        m_grid.worksheet().insertRows(row - 1, 1);
        m_grid.moveCursorTo(m_grid.col(), row + 1);
    });
}

void SheetFormatCommands::ToolButton26Click()
{
    m_grid.history().changeSheets(tr("Delete Row"), [this] {
        const int row = m_grid.row();
        if (row < 1)
            return;
        m_grid.worksheet().deleteRows(row - 1, 1);
        m_grid.moveCursorTo(m_grid.col(), row);
    });
}

void SheetFormatCommands::ToolButton31Click()
{
    m_grid.history().changeSheets(tr("Insert Column"), [this] {
        const int col = m_grid.col();
        if (col < 1)
            return;
        const QRect used = m_grid.worksheet().usedRange();
        if (!used.isNull() && used.right() + 1 == m_grid.colCount() - 1)
            m_grid.setColCount(m_grid.colCount() + 1);
        m_grid.worksheet().insertColumns(col - 1, 1);
        m_grid.moveCursorTo(col + 1, m_grid.row());
    });
}

void SheetFormatCommands::ToolButton32Click()
{
    m_grid.history().changeSheets(tr("Delete Column"), [this] {
        const int col = m_grid.col();
        if (col < 1)
            return;
        m_grid.worksheet().deleteColumns(col - 1, 1);
        m_grid.moveCursorTo(col, m_grid.row());
    });
}
