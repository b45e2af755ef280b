#pragma once

#include <QString>

class QWidget;
class RichTextControl;

// Editing the note's rich text in an outside program: the text goes to a temporary RTF file,
// the outside program opens it, and once the user clicks the busy window's picture the file
// comes back into the editor. The main window is translucent and takes no input meanwhile.
class ExternalEdit
{
public:
    ExternalEdit(RichTextControl &reEdit, QWidget &window);

    void btnStartExternalEdit1Click();

    // Starts the outside editor on the file without waiting for it: the program named by the
    // setting "ExternalEditor" of section "Settings" (the file is its one argument, no shell is
    // involved), else the desktop's handler for RTF files. Returns whether anything started.
    static bool startEditor(const QString &rtfPath);

    // The pause before the edited file is read back, giving the outside program time to finish
    // writing it.
    int reloadDelayMs = 1000;

private:
    RichTextControl &m_reEdit;
    QWidget &m_window;
};
