#pragma once

#include <QWidget>

class QAction;
class QBoxLayout;
class QComboBox;
class QMenu;
class QSpinBox;
class QToolBar;
class QToolButton;

// The sheet's formatting tools: font name and size, font dialog, bold, italic, underline, the
// borders drop-down, horizontal alignment, background colour, vertical alignment, the row and
// column buttons, merging cells and the number format box. The page only holds the controls;
// SheetFormatCommands gives them their work.
class SheetFormatPage : public QWidget
{
    Q_OBJECT
public:
    explicit SheetFormatPage(QWidget *parent = nullptr);

    // Fills the font name list with the installed font families.
    void fillFonts();

    QComboBox *cboFont1() const { return m_cboFont1; }
    QSpinBox *seFontSize1() const { return m_seFontSize1; }
    QToolButton *tbBold1() const { return m_tbBold1; }
    QToolButton *tbItalic1() const { return m_tbItalic1; }
    QToolButton *tbUnderline1() const { return m_tbUnderline1; }
    QToolButton *btnFont1() const { return m_btnFont1; }
    QToolButton *TbBorders() const { return m_tbBorders; }
    QMenu *BordersPopupMenu() const { return m_bordersPopupMenu; }
    QToolButton *tbLeftAlign1() const { return m_tbLeftAlign1; }
    QToolButton *tbCenterAlign1() const { return m_tbCenterAlign1; }
    QToolButton *tbRightAlign1() const { return m_tbRightAlign1; }
    QComboBox *CbBackgroundColor() const { return m_cbBackgroundColor; }
    // General, Number, Percent, Currency, Date, Time, Text: in the order of NumberFormatKind.
    QComboBox *cbNumberFormat() const { return m_cbNumberFormat; }
    // Merges the selection, or splits the merged cell selected; shown pressed on a merged cell.
    QToolButton *btnMergeCells() const { return m_btnMergeCells; }
    QToolButton *btnTopAlign() const { return m_btnTopAlign; }
    QToolButton *btnVCenterAlign() const { return m_btnVCenterAlign; }
    QToolButton *btnVBottomAlign() const { return m_btnVBottomAlign; }
    QToolButton *ToolButton20() const { return m_toolButton20; } // insert row
    QToolButton *ToolButton26() const { return m_toolButton26; } // delete row
    QToolButton *ToolButton31() const { return m_toolButton31; } // insert column
    QToolButton *ToolButton32() const { return m_toolButton32; } // delete column

    // The fifteen border actions in the order of the borders menu, AcBorderNone first; each
    // one's "tag" property says what it draws once start-up has set the tags.
    const QList<QAction *> &borderActions() const { return m_borderActions; }
    QAction *AcBorderNone() const { return m_borderActions.first(); }
    // Gives each border action its tag; until then every tag is 0. Part of start-up.
    void setBorderTags();

private:
    QToolBar *addToolBar(QBoxLayout *row);
    QToolButton *addButton(QToolBar *bar, const QString &objectName, const QString &toolTip,
                           const QIcon &icon, bool checkable, int tag = 0);
    void buildBorderActions();

    QComboBox *m_cboFont1 = nullptr;
    QSpinBox *m_seFontSize1 = nullptr;
    QToolButton *m_tbBold1 = nullptr;
    QToolButton *m_tbItalic1 = nullptr;
    QToolButton *m_tbUnderline1 = nullptr;
    QToolButton *m_btnFont1 = nullptr;
    QToolButton *m_tbBorders = nullptr;
    QMenu *m_bordersPopupMenu = nullptr;
    QToolButton *m_tbLeftAlign1 = nullptr;
    QToolButton *m_tbCenterAlign1 = nullptr;
    QToolButton *m_tbRightAlign1 = nullptr;
    QComboBox *m_cbBackgroundColor = nullptr;
    QComboBox *m_cbNumberFormat = nullptr;
    QToolButton *m_btnMergeCells = nullptr;
    QToolButton *m_btnTopAlign = nullptr;
    QToolButton *m_btnVCenterAlign = nullptr;
    QToolButton *m_btnVBottomAlign = nullptr;
    QToolButton *m_toolButton20 = nullptr;
    QToolButton *m_toolButton26 = nullptr;
    QToolButton *m_toolButton31 = nullptr;
    QToolButton *m_toolButton32 = nullptr;
    QList<QAction *> m_borderActions;
};
