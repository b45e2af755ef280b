#include "FormulaBar.h"

#include "CellAddress.h"
#include "Grid.h"
#include "Workbook.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kAddressWidth = 90;

// A cell name or a range of two ("B2:D4"), as worksheet rows and columns; null if neither.
QRect parseRange(const QString &text)
{
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() > 2)
        return {};
    CellReference first, last;
    if (!CellAddress::parse(parts.first().trimmed(), first))
        return {};
    last = first;
    if (parts.size() == 2 && !CellAddress::parse(parts.last().trimmed(), last))
        return {};
    return QRect(QPoint(first.col, first.row), QPoint(last.col, last.row)).normalized();
}

} // namespace

FormulaBar::FormulaBar(Grid &grid, QWidget *parent)
    : QWidget(parent), m_grid(grid), m_address(new QLineEdit), m_formula(new QLineEdit)
{
    setObjectName(QStringLiteral("pnlFormulaBar"));
    m_address->setObjectName(QStringLiteral("edtCellAddress"));
    m_address->setToolTip(tr("Cell address: type one (B7 or B2:D4) and press Enter to go there"));
    m_address->setFixedWidth(kAddressWidth);
    m_formula->setObjectName(QStringLiteral("edtFormula"));
    m_formula->setToolTip(tr("The cell's formula or value"));
    auto *fx = new QLabel(QStringLiteral("<i>f</i>(x)"));
    fx->setContentsMargins(4, 0, 4, 0);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->addWidget(m_address);
    row->addWidget(fx);
    row->addWidget(m_formula, 1);

    connect(m_address, &QLineEdit::returnPressed, this, &FormulaBar::goToAddress);
    connect(m_formula, &QLineEdit::returnPressed, this, &FormulaBar::writeFormula);
    m_address->installEventFilter(this);
    m_formula->installEventFilter(this);
    connect(&m_grid, &Grid::selectionMoved, this, &FormulaBar::refresh);
    connect(&m_grid.workbook(), &Workbook::changed, this, &FormulaBar::refresh);
    refresh();
}

void FormulaBar::refresh()
{
    const QRect range = m_grid.selectionRect();
    if (!m_address->hasFocus()) {
        QString name;
        if (!range.isNull()) {
            name = CellAddress::cellName(range.top() - 1, range.left() - 1);
            if (range.width() > 1 || range.height() > 1)
                name += u':' + CellAddress::cellName(range.bottom() - 1, range.right() - 1);
        }
        m_address->setText(name);
    }
    if (!m_formula->hasFocus() || !m_formula->isModified()) {
        const QModelIndex cursor = m_grid.currentIndex();
        m_formula->setText(cursor.isValid() ? cursor.data(Qt::EditRole).toString() : QString());
        m_formula->setCursorPosition(0);
        m_formula->setModified(false);
    }
}

void FormulaBar::goToAddress()
{
    const QRect range = parseRange(m_address->text());
    // A cell beyond the grid's edge grows the grid, up to the sheet's limits.
    if (range.isNull() || !m_grid.growToInclude(range.right() + 1, range.bottom() + 1)) {
        QApplication::beep();
        m_address->selectAll();
        return;
    }
    m_grid.moveCursorTo(range.left() + 1, range.top() + 1);
    m_grid.selectCells(range.translated(1, 1));
    backToGrid();
}

void FormulaBar::writeFormula()
{
    const int col = m_grid.col();
    const int row = m_grid.row();
    if (col > 0 && row > 0)
        m_grid.writeCell(col, row, m_formula->text());
    m_formula->setModified(false);
    backToGrid();
    // As after typing into the cell: Enter moves down, the grid growing at its last row.
    if (m_grid.growToInclude(col, row + 1))
        m_grid.moveCursorTo(col, row + 1);
}

void FormulaBar::backToGrid()
{
    m_grid.setFocus();
    refresh();
}

bool FormulaBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_formula->setModified(false);
        backToGrid();
        return true;
    }
    if (event->type() == QEvent::FocusOut && watched == m_address)
        refresh(); // an address typed but not confirmed goes back to the cursor cell's
    return QWidget::eventFilter(watched, event);
}
