#pragma once

#include <QWidget>

class ColorButton;
class QBoxLayout;
class QComboBox;
class QSpinBox;
class QToolBar;
class QToolButton;

// The page of rich text formatting tools: font name and size, font dialog, bold, italic,
// underline, text and background colours, bullets and paragraph alignment, in three tool bars.
// The page only holds the controls; FormattingCommands connects them to the editor.
class TextFormatPage : public QWidget
{
    Q_OBJECT
public:
    explicit TextFormatPage(QWidget *parent = nullptr);

    // Fills the font name list with the installed font families, keeping the typed text.
    // Left out of the constructor: listing the families takes a while and is done once at start.
    void fillFonts();

    QComboBox *cboFont() const { return m_cboFont; }
    QSpinBox *seFontSize() const { return m_seFontSize; }
    QToolButton *btnFont() const { return m_btnFont; }
    QToolButton *tbBold() const { return m_tbBold; }
    QToolButton *tbItalic() const { return m_tbItalic; }
    QToolButton *tbUnderline() const { return m_tbUnderline; }
    ColorButton *cbForeColor() const { return m_cbForeColor; }
    ColorButton *cbBackColor() const { return m_cbBackColor; }
    QToolButton *miBullets() const { return m_miBullets; }
    QToolButton *tbLeftAlign() const { return m_tbLeftAlign; }
    QToolButton *tbCenterAlign() const { return m_tbCenterAlign; }
    QToolButton *tbRightAlign() const { return m_tbRightAlign; }
    QToolButton *tbJustify() const { return m_tbJustify; }
    QToolButton *tbIndent() const { return m_tbIndent; }
    QToolButton *tbOutdent() const { return m_tbOutdent; }

private:
    QToolBar *addToolBar(const QString &objectName, QBoxLayout *row);
    template<typename Button = QToolButton>
    Button *addButton(QToolBar *bar, const QString &objectName, const QString &toolTip,
                      const QIcon &icon, bool checkable);

    QComboBox *m_cboFont = nullptr;
    QSpinBox *m_seFontSize = nullptr;
    QToolButton *m_btnFont = nullptr;
    QToolButton *m_tbBold = nullptr;
    QToolButton *m_tbItalic = nullptr;
    QToolButton *m_tbUnderline = nullptr;
    ColorButton *m_cbForeColor = nullptr;
    ColorButton *m_cbBackColor = nullptr;
    QToolButton *m_miBullets = nullptr;
    QToolButton *m_tbLeftAlign = nullptr;
    QToolButton *m_tbCenterAlign = nullptr;
    QToolButton *m_tbRightAlign = nullptr;
    QToolButton *m_tbJustify = nullptr;
    QToolButton *m_tbIndent = nullptr;
    QToolButton *m_tbOutdent = nullptr;
};
