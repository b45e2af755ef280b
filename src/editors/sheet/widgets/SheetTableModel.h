#pragma once

#include <QAbstractTableModel>
#include <QFont>

class SheetHistory;
class Workbook;
class Worksheet;

// The first worksheet of a workbook as the grid's table: one model row and column per grid row
// and column below and right of the headers. The grid's size is its own; cells beyond the
// worksheet's used range are simply empty.
class SheetTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit SheetTableModel(Workbook &workbook, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Changes the number of data rows and columns the grid shows.
    void resize(int rows, int columns);
    // Adds rows and columns at the end up to these counts, keeping the view's cursor and
    // selection; never shrinks.
    void grow(int rows, int columns);

    // Cell edits become steps of this history.
    void setHistory(SheetHistory *history) { m_history = history; }

    Worksheet &sheet() const;
    // The font a cell is drawn with: the format's name and size over the defaults.
    QFont fontOf(int row, int col) const;

    static const QString kDefaultFontName;
    static constexpr double kDefaultFontSize = 10;

private:
    void cellsChanged();

    Workbook &m_workbook;
    SheetHistory *m_history = nullptr;
    int m_rows = 0;
    int m_columns = 0;
};
