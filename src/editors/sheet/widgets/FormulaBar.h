#pragma once

#include <QWidget>

class Grid;
class QLineEdit;

// The line above the grid: the address box names the cursor cell (or the selected range) and
// takes an address to go to; the formula box shows the cursor cell's formula or value and
// writes what is typed there into the cell. Enter confirms either box, Escape leaves it; both
// give the keyboard back to the grid.
class FormulaBar : public QWidget
{
    Q_OBJECT
public:
    explicit FormulaBar(Grid &grid, QWidget *parent = nullptr);

    QLineEdit *cellAddress() const { return m_address; }
    QLineEdit *formula() const { return m_formula; }

    // Shows the cursor cell again; text being typed into a box is left alone.
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void goToAddress();
    void writeFormula();
    void backToGrid();

    Grid &m_grid;
    QLineEdit *m_address;
    QLineEdit *m_formula;
};
