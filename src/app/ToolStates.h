#pragma once

#include <QStringList>

class QWidget;

// Which commands and controls the user can reach, by the editor page on show, whether a note
// is on show and whether the task stopwatch runs.
//
// - Without a note on show the editor pages and every command that edits a note are disabled,
//   so nothing can be typed or pasted that no note would keep.
// - While the stopwatch runs every command that would change the note on show or the page is
//   disabled: the tree and its commands, New, Open, Clear, Import and the page selector. The
//   stopwatch has to be stopped first; its count is kept in the shown task all along.
class ToolStates
{
public:
    explicit ToolStates(QWidget &window) : m_window(window) { }

    void apply(int page, bool noteOnShow, bool timing);
    // Every command and control that would change the note on show, the page or the notebook,
    // which wait while the stopwatch runs: the one list of them.
    static const QStringList &lockedWhileTiming();
    // Undo and Redo follow the history of what has the keyboard: the tree's or the text's.
    void applyHistory(bool canUndo, bool canRedo);

private:
    void enable(const char *objectName, bool enabled);

    QWidget &m_window;
};
