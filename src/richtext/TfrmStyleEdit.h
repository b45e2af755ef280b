#pragma once

#include "ParagraphStyle.h"

#include <QDialog>

class ColorButton;
class Dialogs;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The style editor: a name and the formats of a paragraph style. OK accepts only a name the
// settings file can keep; otherwise it says why and the editor stays open.
class TfrmStyleEdit : public QDialog
{
    Q_OBJECT
public:
    // Colours are chosen and problems shown through dialogs.
    TfrmStyleEdit(Dialogs &dialogs, QWidget *parent = nullptr);

    // The formats shown; the name is left as it is.
    void setStyle(const ParagraphStyle &style);
    ParagraphStyle style() const;
    // The typed name without surrounding blanks.
    QString styleName() const;

    void BitBtn1Click(); // OK

    QLineEdit *txtName() const { return m_txtName; }
    QComboBox *cboFontName() const { return m_cboFontName; }
    QSpinBox *seFontSize() const { return m_seFontSize; }
    QCheckBox *chkBold() const { return m_chkBold; }
    QCheckBox *chkItalic() const { return m_chkItalic; }
    QCheckBox *chkUnderline() const { return m_chkUnderline; }
    QCheckBox *chkBullets() const { return m_chkBullets; }
    QComboBox *cboAlign() const { return m_cboAlign; }
    QSpinBox *seFirstIndent() const { return m_seFirstIndent; }
    QSpinBox *seLeftIndent() const { return m_seLeftIndent; }
    ColorButton *cbBackColor() const { return m_cbBackColor; }
    ColorButton *cbForeColor() const { return m_cbForeColor; }
    QPushButton *BitBtn1() const { return m_ok; }
    QPushButton *BitBtn2() const { return m_close; }

private:
    Dialogs &m_dialogs;
    QLineEdit *m_txtName;
    QComboBox *m_cboFontName;
    QSpinBox *m_seFontSize;
    QCheckBox *m_chkBold;
    QCheckBox *m_chkItalic;
    QCheckBox *m_chkUnderline;
    QCheckBox *m_chkBullets;
    QComboBox *m_cboAlign;
    QSpinBox *m_seFirstIndent;
    QSpinBox *m_seLeftIndent;
    ColorButton *m_cbBackColor;
    ColorButton *m_cbForeColor;
    QPushButton *m_ok;
    QPushButton *m_close;
};
