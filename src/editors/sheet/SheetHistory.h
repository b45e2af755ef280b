#pragma once

#include <QObject>
#include <QRect>
#include <QUndoStack>

#include <functional>

class Workbook;
class Worksheet;

// The undo history of a workbook's cells. Each change is run through here and kept as one step:
// changes of a range keep the range's cells before and after; changes that move cells (rows
// and columns inserted or deleted) keep every sheet whole. Undoing or redoing a step puts the
// cells back in one grouped change of the workbook, which announces it as any other change.
class SheetHistory : public QObject
{
    Q_OBJECT
public:
    explicit SheetHistory(Workbook &workbook, QObject *parent = nullptr);
    ~SheetHistory() override;

    QUndoStack &stack() { return m_stack; }
    const QUndoStack &stack() const { return m_stack; }

    // Runs change, which alters cells of range (worksheet rows and columns) on the sheet at
    // sheetIndex and nothing outside it, and keeps it as one step named text. A change that
    // leaves the cells as they were keeps no step. An exception from change is passed on after
    // the cells it changed are kept as a step, so that it can still be undone.
    void changeCells(int sheetIndex, const QRect &range, const QString &text,
                     const std::function<void()> &change);
    // Runs change, which may alter any cell of any sheet, and keeps it as one step.
    void changeSheets(const QString &text, const std::function<void()> &change);

    // Forgets every step: the workbook's sheets were replaced.
    void clear() { m_stack.clear(); }

signals:
    // A step was undone or redone; range is where its cells are (null for a whole sheet).
    void restored(int sheetIndex, const QRect &range);

private:
    void push(QUndoCommand *step);

    Workbook &m_workbook;
    QUndoStack m_stack;
    bool m_recording = false; // a change inside a change belongs to the outer step
};
