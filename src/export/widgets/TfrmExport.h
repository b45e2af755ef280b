#pragma once

#include <QDialog>

class QRadioButton;

// File > Export Notebook: what to export (the note on show, the branch of the selected note, the
// whole notebook) and how (one HTML page, a folder of HTML pages, a folder of Markdown, a PDF).
class TfrmExport : public QDialog
{
    Q_OBJECT
public:
    enum class Scope { Note, Branch, Notebook };
    enum class Format { Html, HtmlFolder, Markdown, Pdf };

    explicit TfrmExport(QWidget *parent = nullptr);

    Scope scope() const;
    Format format() const;
    void choose(Scope scope, Format format);

private:
    QRadioButton *m_scopes[3];
    QRadioButton *m_formats[4];
};
