#include "SheetTableModel.h"

#include "CellAddress.h"
#include "NumberFormat.h"
#include "SheetHistory.h"
#include "Workbook.h"
#include "Worksheet.h"

#include <QBrush>
#include <QLocale>

const QString SheetTableModel::kDefaultFontName = QStringLiteral("Arial");

SheetTableModel::SheetTableModel(Workbook &workbook, QObject *parent)
    : QAbstractTableModel(parent), m_workbook(workbook)
{
    // One notice per grouped change, so a command over many cells repaints the grid once.
    connect(&m_workbook, &Workbook::changed, this, &SheetTableModel::cellsChanged);
    connect(&m_workbook, &Workbook::structureChanged, this, &SheetTableModel::cellsChanged);
}

Worksheet &SheetTableModel::sheet() const
{
    return *m_workbook.worksheet(0);
}

int SheetTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int SheetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

void SheetTableModel::resize(int rows, int columns)
{
    beginResetModel();
    m_rows = std::max(0, rows);
    m_columns = std::max(0, columns);
    endResetModel();
}

void SheetTableModel::grow(int rows, int columns)
{
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    if (columns > m_columns) {
        beginInsertColumns({}, m_columns, columns - 1);
        m_columns = columns;
        endInsertColumns();
    }
}

void SheetTableModel::cellsChanged()
{
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

QFont SheetTableModel::fontOf(int row, int col) const
{
    const CellFormat &format = sheet().format(row, col);
    QFont font(format.fontName.isEmpty() ? kDefaultFontName : format.fontName);
    font.setPointSizeF(format.fontSize > 0 ? format.fontSize : kDefaultFontSize);
    font.setBold(format.bold);
    font.setItalic(format.italic);
    font.setUnderline(format.underline);
    font.setStrikeOut(format.strikeOut);
    return font;
}

QVariant SheetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int col = index.column();
    const Worksheet &cells = sheet();
    switch (role) {
    case Qt::DisplayRole:
        return cells.displayText(row, col);
    case Qt::EditRole: {
        const QString formula = cells.formula(row, col);
        if (!formula.isEmpty())
            return QString(u'=' + formula);
        // A number is edited as the number it is, not as its format shows it ("12.5%" would
        // come back as text); dates and times keep their look.
        const QVariant value = cells.value(row, col);
        if (value.typeId() == QMetaType::Double
            && !NumberFormat::isDateTime(cells.format(row, col).numberFormat)) {
            QLocale locale;
            locale.setNumberOptions(QLocale::OmitGroupSeparator);
            return locale.toString(value.toDouble(), 'g', 15);
        }
        // A text that would read as something else when typed back shows the apostrophe
        // that keeps it text.
        if (value.typeId() == QMetaType::QString && cells.format(row, col).numberFormat != u"@"
            && !Worksheet::readsAsText(value.toString()))
            return QString(u'\'' + value.toString());
        return cells.displayText(row, col);
    }
    case Qt::ToolTipRole:
        if (!cells.formula(row, col).isEmpty() && m_workbook.isFormulaUnsupported(0, row, col))
            return tr("This program cannot calculate this formula; the cell shows the result "
                      "the file saved.");
        return {};
    case Qt::FontRole:
        return fontOf(row, col);
    case Qt::TextAlignmentRole: {
        const CellFormat &format = cells.format(row, col);
        Qt::Alignment horizontal = Qt::AlignLeft;
        if (format.hAlign == 2)
            horizontal = Qt::AlignHCenter;
        else if (format.hAlign == 3
                 || (format.hAlign == 0 && cells.value(row, col).typeId() == QMetaType::Double))
            horizontal = Qt::AlignRight; // numbers stand right unless told otherwise
        Qt::Alignment vertical = Qt::AlignBottom;
        if (format.vAlign == 1)
            vertical = Qt::AlignTop;
        else if (format.vAlign == 2)
            vertical = Qt::AlignVCenter;
        return QVariant::fromValue(horizontal | vertical);
    }
    case Qt::BackgroundRole: {
        const int entry = cells.format(row, col).background;
        const auto &palette = m_workbook.palette();
        if (entry >= 0 && entry < palette.size())
            return QBrush(palette.at(entry).color);
        return {};
    }
    default:
        return {};
    }
}

bool SheetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int row = index.row();
    const int col = index.column();
    const auto write = [&] { sheet().setCellInput(row, col, value.toString()); };
    if (m_history)
        m_history->changeCells(0, QRect(col, row, 1, 1), tr("Typing"), write);
    else
        write();
    return true;
}

Qt::ItemFlags SheetTableModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant SheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return orientation == Qt::Horizontal ? CellAddress::columnName(section)
                                         : QString::number(section + 1);
}
