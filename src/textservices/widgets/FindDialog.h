#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modeless find dialog, and with a replacement text the replace dialog. It keeps its text and
// options between uses and reports its buttons as signals.
class FindDialog : public QDialog
{
    Q_OBJECT
public:
    enum Kind { Find, Replace };
    FindDialog(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString findText() const;
    void setFindText(const QString &text);
    QString replaceText() const; // empty for the find dialog
    void setReplaceText(const QString &text);
    bool wholeWord() const;
    void setWholeWord(bool on);
    bool matchCase() const;
    void setMatchCase(bool on);
    bool searchUp() const;
    void setSearchUp(bool on);
    // Whole word and match case as RichTextControl's find options.
    int findOptions() const;

signals:
    void findNext();
    void replace();
    void replaceAll();

private:
    Kind m_kind;
    QLineEdit *m_findText;
    QLineEdit *m_replaceText = nullptr;
    QCheckBox *m_wholeWord;
    QCheckBox *m_matchCase;
    QRadioButton *m_up;
    QRadioButton *m_down;
};
