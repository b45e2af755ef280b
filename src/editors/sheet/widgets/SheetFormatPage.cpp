/*
 * Builds the sheet's formatting page as a column of three rows of tool bars holding the controls
 * that SheetFormatCommands later connects. Controls come from FormatToolBars helpers or are made
 * here. Each gets an object name; the alignment buttons and the border actions also get an integer
 * "tag" property that tells them apart. The fifteen border actions are built from kBorderActions
 * with tag 0 and receive their table tags only when setBorderTags runs, which relies on
 * m_borderActions keeping the table's order.
 */
#include "SheetFormatPage.h"

#include "FormatIcons.h"
#include "FormatToolBars.h"
#include "NumberFormatKind.h"
#include "SheetIcons.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sizes in pixels: addButton hands both to FormatToolBars for each button, and tool bars and the
// borders button use kIconSide for their icons.
constexpr int kButtonSide = 28;
constexpr int kIconSide = 20;

// One row of the borders menu: the action's object name, its menu caption, the tag saying which
// lines it draws, and whether a separator goes above it.
struct BorderAction
{
    const char *name;
    const char *caption;
    // Bits 0-2 hold the left edge's line code, 4-6 the right, 8-10 the top and 12-14 the bottom (1
    // thin, 2 thick, 3 double); bit 0x8 adds the inner vertical line and 0x800 the inner
    // horizontal one, as SheetIcons::border draws them. For example, 0x2100 is top code 1 and
    // bottom code 2, and 0x1919 is every edge thin plus both inner lines.
    int tag;
    bool separatorBefore;
};

// The borders menu, top to bottom.
constexpr BorderAction kBorderActions[] = {
    {"AcBorderNone", "No borders", 0, false},
    {"AcBorderLeft", "Left", 0x0001, true},
    {"AcBorderHCenter", "Inner", 0x0008, false},
    {"AcBorderRight", "Right", 0x0010, false},
    {"AcBorderTop", "Top", 0x0100, true},
    {"AcBorderVCenter", "Inner", 0x0800, false},
    {"AcBorderBottom", "Bottom", 0x1000, false},
    {"AcBorderBottomDbl", "Bottom/double", 0x3000, false},
    {"AcBorderBottomMedium", "Bottom/thick", 0x2000, false},
    {"AcBorderTopBottom", "Top and bottom", 0x1100, true},
    {"AcBorderTopBottomThick", "Top and bottom/thick", 0x2100, false},
    {"AcBorderInner", "All inner", 0x0808, true},
    {"AcBorderOuter", "Outer", 0x1111, true},
    {"AcBorderOuterMedium", "Outer/thick", 0x2222, false},
    {"AcBorderAll", "All", 0x1919, true},
};

} // namespace

SheetFormatPage::SheetFormatPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Page8"));
    // Three rows, so that every tool fits the formatting group at the window's designed width:
    // font, size and fill; styles, borders and horizontal alignment; vertical alignment, rows
    // and columns, and the number format.
    auto *layout = new QVBoxLayout(this);
    // No margins or spacing, so the rows sit directly on each other and on the page's edges.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *upper = new QHBoxLayout;
    auto *middle = new QHBoxLayout;
    auto *lower = new QHBoxLayout;
    // Rows are stacked in this order; each row later ends with a stretch, so its bars stay packed
    // at the left.
    for (QHBoxLayout *row : {upper, middle, lower})
        layout->addLayout(row);
    // Takes the spare height, keeping the rows at the top when the page is taller than they need.
    layout->addStretch(1);

    QToolBar *fontBar = addToolBar(upper);
    m_cboFont1 = FormatToolBars::addFontNameBox(*fontBar, QStringLiteral("cboFont1"), 140);
    m_seFontSize1 = FormatToolBars::addFontSizeBox(*fontBar, QStringLiteral("seFontSize1"), 0);
    QToolBar *fillBar = addToolBar(upper);
    // Made without a parent; adding it to the fill bar reparents it to the bar. It starts with no
    // items.
    m_cbBackgroundColor = new QComboBox;
    m_cbBackgroundColor->setObjectName(QStringLiteral("CbBackgroundColor"));
    m_cbBackgroundColor->setToolTip(tr("Background Colour"));
    m_cbBackgroundColor->setFixedWidth(120);
    // The drop-down shows up to 25 colours before it scrolls.
    m_cbBackgroundColor->setMaxVisibleItems(25);
    fillBar->addWidget(m_cbBackgroundColor);
    upper->addStretch(1);

    QToolBar *styleBar = addToolBar(middle);
    m_tbBold1
        = addButton(styleBar, QStringLiteral("tbBold1"), tr("Bold"), FormatIcons::bold(), true);
    m_tbItalic1 = addButton(styleBar, QStringLiteral("tbItalic1"), tr("Italic"),
                            FormatIcons::italic(), true);
    m_tbUnderline1 = addButton(styleBar, QStringLiteral("tbUnderline1"), tr("Underline"),
                               FormatIcons::underline(), true);
    m_btnFont1 = addButton(styleBar, QStringLiteral("btnFont1"), tr("Font..."),
                           FormatIcons::fontDialog(), false);
    // Must run before setDefaultAction below: AcBorderNone() returns the first entry of
    // m_borderActions, which is empty until the menu is built.
    buildBorderActions();
    m_tbBorders = new QToolButton;
    m_tbBorders->setObjectName(QStringLiteral("TbBorders"));
    m_tbBorders->setDefaultAction(AcBorderNone());
    m_tbBorders->setMenu(m_bordersPopupMenu);
    // With this mode, a click on the button itself triggers the default action, which removes
    // borders, while its arrow opens the menu of all fifteen actions.
    m_tbBorders->setPopupMode(QToolButton::MenuButtonPopup);
    // Set after setDefaultAction, which gives the button the action's tooltip, so the button reads
    // Borders instead.
    m_tbBorders->setToolTip(tr("Borders"));
    m_tbBorders->setAutoRaise(true);
    m_tbBorders->setIconSize(QSize(kIconSide, kIconSide));
    m_tbBorders->setFocusPolicy(Qt::NoFocus);
    styleBar->addWidget(m_tbBorders);
    QToolBar *alignBar = addToolBar(middle);
    // Left, centre and right carry tags 101, 102 and 103 in their "tag" property, which is read
    // later to tell the alignments apart.
    m_tbLeftAlign1 = addButton(alignBar, QStringLiteral("tbLeftAlign1"), tr("Align Left"),
                               FormatIcons::alignment(Qt::AlignLeft), false, 101);
    m_tbCenterAlign1 = addButton(alignBar, QStringLiteral("tbCenterAlign1"), tr("Center"),
                                 FormatIcons::alignment(Qt::AlignHCenter), false, 102);
    m_tbRightAlign1 = addButton(alignBar, QStringLiteral("tbRightAlign1"), tr("Align Right"),
                                FormatIcons::alignment(Qt::AlignRight), false, 103);
    QToolBar *mergeBar = addToolBar(middle);
    // Checkable, so it can be shown pressed while a merged cell is selected.
    m_btnMergeCells = addButton(mergeBar, QStringLiteral("btnMergeCells"),
                                tr("Merge and Unmerge Cells"), SheetIcons::mergeCells(), true);
    middle->addStretch(1);

    QToolBar *verticalBar = addToolBar(lower);
    // btnTopAlignClick maps tags 111 to 113 to top, middle and bottom; the icons use the matching
    // codes 1 to 3 of SheetIcons::verticalAlignment.
    m_btnTopAlign = addButton(verticalBar, QStringLiteral("btnTopAlign"), tr("Align Top"),
                              SheetIcons::verticalAlignment(1), false, 111);
    m_btnVCenterAlign = addButton(verticalBar, QStringLiteral("btnVCenterAlign"),
                                  tr("Align Middle"), SheetIcons::verticalAlignment(2), false, 112);
    m_btnVBottomAlign = addButton(verticalBar, QStringLiteral("btnVBottomAlign"),
                                  tr("Align Bottom"), SheetIcons::verticalAlignment(3), false, 113);
    QToolBar *rowBar = addToolBar(lower);
    // The rowOrColumn flags are row, then insert: this first button inserts a row and the last one
    // deletes a column.
    m_toolButton20 = addButton(rowBar, QStringLiteral("ToolButton20"), tr("Insert Row"),
                               SheetIcons::rowOrColumn(true, true), false);
    m_toolButton26 = addButton(rowBar, QStringLiteral("ToolButton26"), tr("Delete Row"),
                               SheetIcons::rowOrColumn(true, false), false);
    m_toolButton31 = addButton(rowBar, QStringLiteral("ToolButton31"), tr("Insert Column"),
                               SheetIcons::rowOrColumn(false, true), false);
    m_toolButton32 = addButton(rowBar, QStringLiteral("ToolButton32"), tr("Delete Column"),
                               SheetIcons::rowOrColumn(false, false), false);
    QToolBar *numberBar = addToolBar(lower);
    m_cbNumberFormat = new QComboBox;
    m_cbNumberFormat->setObjectName(QStringLiteral("cbNumberFormat"));
    m_cbNumberFormat->setToolTip(tr("Number Format"));
    // Items follow NumberFormatKind's order, so the current index follows that order too.
    m_cbNumberFormat->addItems(NumberFormatKind::names());
    numberBar->addWidget(m_cbNumberFormat);
    lower->addStretch(1);
}

// Kept out of the constructor, so the font list is filled only when start-up asks for it.
void SheetFormatPage::fillFonts()
{
    FormatToolBars::fillFontNames(*m_cboFont1);
}

void SheetFormatPage::setBorderTags()
{
    // Pairs actions with table rows by index, which holds because buildBorderActions appends one
    // action per row in table order. Calling it again only sets the same tags.
    for (int i = 0; i < m_borderActions.size(); ++i)
        m_borderActions.at(i)->setProperty("tag", kBorderActions[i].tag);
}

void SheetFormatPage::buildBorderActions()
{
    m_bordersPopupMenu = new QMenu(this);
    m_bordersPopupMenu->setObjectName(QStringLiteral("BordersPopupMenu"));
    for (const BorderAction &entry : kBorderActions) {
        if (entry.separatorBefore)
            m_bordersPopupMenu->addSeparator();
        // The icon is drawn from the table's tag at once, although the action's tag property stays
        // 0 until setBorderTags.
        auto *action
            = new QAction(SheetIcons::border(entry.tag), QString::fromLatin1(entry.caption), this);
        action->setObjectName(QString::fromLatin1(entry.name));
        action->setProperty("tag", 0); // start-up gives the tags
        m_bordersPopupMenu->addAction(action);
        m_borderActions.append(action);
    }
}

QToolBar *SheetFormatPage::addToolBar(QBoxLayout *row)
{
    QToolBar *bar = FormatToolBars::add(*this, *row);
    // Every bar made here uses the same icon side, so icons on different bars match in size.
    bar->setIconSize(QSize(kIconSide, kIconSide));
    return bar;
}

QToolButton *SheetFormatPage::addButton(QToolBar *bar, const QString &objectName,
                                        const QString &toolTip, const QIcon &icon, bool checkable,
                                        int tag)
{
    auto *button = new QToolButton;
    FormatToolBars::addButton(*bar, *button, objectName, toolTip, icon, checkable, kButtonSide,
                              kIconSide);
    // Tag 0 means no tag: such buttons get no "tag" property at all, so reading it gives an
    // invalid QVariant, whose toInt() is 0.
    if (tag != 0)
        button->setProperty("tag", tag);
    return button;
}
