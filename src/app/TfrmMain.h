#pragma once

#include <QMainWindow>

class Dialogs;
class RichTextControl;

// The main window: the note editor reEdit fills it; reEditor is the hidden scratch control that
// turns RTF into plain text.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(Dialogs &dialogs, QWidget *parent = nullptr);

    RichTextControl *reEdit() const { return m_reEdit; }
    RichTextControl *reEditor() const { return m_reEditor; }

    // Loads a document named on the command line; an error is shown and the window stays empty.
    void openFromCommandLine(const QString &path);

private:
    Dialogs &m_dialogs;
    RichTextControl *m_reEdit;
    RichTextControl *m_reEditor;
};
