#include "TextFormatPage.h"

#include "ColorButton.h"
#include "FormatIcons.h"
#include "FormatToolBars.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

constexpr int kButtonSide = 32;
constexpr int kIconSide = 24;

using FormatIcons::drawnIcon;
using FormatIcons::themed;

void drawBullets(QPainter &painter, const QColor &ink)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    for (int row = 0; row < 3; ++row) {
        const double y = 8 + row * 8;
        painter.drawEllipse(QPointF(6.5, y), 2.6, 2.6);
        painter.fillRect(QRectF(12, y - 1.25, 16, 2.5), ink);
    }
}

// An upper-case A, the usual picture of the text colour.
void drawTextColorGlyph(QPainter &painter, const QColor &ink)
{
    QFont font(QStringLiteral("Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(32);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(0, -2, 32, 36), Qt::AlignCenter, QStringLiteral("A"));
}

// A tipped paint bucket pouring, the usual picture of a fill colour.
void drawFillGlyph(QPainter &painter, const QColor &ink)
{
    painter.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QApplication::palette().color(QPalette::Base));
    painter.drawPolygon(QPolygonF({{4, 14}, {13, 5}, {24, 16}, {15, 25}}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPolygon(QPolygonF({{4, 14}, {13, 5}, {16, 8}, {7, 17}})); // the open top
    QPainterPath drop;
    drop.moveTo(26, 13);
    drop.cubicTo(31, 20, 31, 27, 27, 27);
    drop.cubicTo(23, 27, 23, 20, 26, 13);
    painter.drawPath(drop);
}

} // namespace

TextFormatPage::TextFormatPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Page6"));
    // Two rows, so that the page fits the formatting group beside the other tool groups: the
    // font above, the character and paragraph tools below.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *fontRow = new QHBoxLayout;
    auto *toolRow = new QHBoxLayout;
    layout->addLayout(fontRow);
    layout->addLayout(toolRow);
    layout->addStretch(1);

    QToolBar *fontBar = addToolBar(QStringLiteral("FontToolBar"), fontRow);
    m_cboFont = FormatToolBars::addFontNameBox(*fontBar, QStringLiteral("cboFont"), 175);
    m_seFontSize = FormatToolBars::addFontSizeBox(*fontBar, QStringLiteral("seFontSize"), 1);
    m_btnFont = addButton(fontBar, QStringLiteral("btnFont"), tr("Font..."),
                          FormatIcons::fontDialog(),
                          false);

    fontRow->addStretch(1);
    QToolBar *styleBar = addToolBar(QStringLiteral("StyleToolBar"), toolRow);
    m_tbBold = addButton(
        styleBar, QStringLiteral("tbBold"), tr("Bold"),
        FormatIcons::bold(),
        true);
    m_tbItalic = addButton(
        styleBar, QStringLiteral("tbItalic"), tr("Italic"),
        FormatIcons::italic(),
        true);
    m_tbUnderline = addButton(
        styleBar, QStringLiteral("tbUnderline"), tr("Underline"),
        FormatIcons::underline(),
        true);
    m_cbForeColor = addButton<ColorButton>(styleBar, QStringLiteral("cbForeColor"),
                                           tr("Text Color"), {}, false);
    m_cbForeColor->setGlyph(themed("format-text-color", drawnIcon(drawTextColorGlyph)));
    m_cbForeColor->setColor(Qt::black);
    m_cbBackColor = addButton<ColorButton>(styleBar, QStringLiteral("cbBackColor"),
                                           tr("Background Color"), {}, false);
    m_cbBackColor->setGlyph(
        themed("format-fill-color", themed("color-fill", drawnIcon(drawFillGlyph))));
    m_cbBackColor->setColor(Qt::white);

    QToolBar *paragraphBar = addToolBar(QStringLiteral("ParagraphToolBar"), toolRow);
    m_miBullets = addButton(paragraphBar, QStringLiteral("miBullets"), tr("Bullets"),
                            themed("format-list-unordered", drawnIcon(drawBullets)), true);
    struct Align
    {
        QToolButton *TextFormatPage::*button;
        const char *name;
        const char *toolTip;
        Qt::Alignment alignment;
        int tag; // 0: none
    };
    const Align aligns[] = {
        {&TextFormatPage::m_tbLeftAlign, "tbLeftAlign", QT_TR_NOOP("Align Left"), Qt::AlignLeft, 101},
        {&TextFormatPage::m_tbCenterAlign, "tbCenterAlign", QT_TR_NOOP("Center"), Qt::AlignHCenter,
         102},
        {&TextFormatPage::m_tbRightAlign, "tbRightAlign", QT_TR_NOOP("Align Right"), Qt::AlignRight,
         103},
        {&TextFormatPage::m_tbJustify, "tbJustify", QT_TR_NOOP("Justify"), Qt::AlignJustify, 0},
    };
    for (const Align &align : aligns) {
        QToolButton *button
            = addButton(paragraphBar, QString::fromLatin1(align.name), tr(align.toolTip),
                        FormatIcons::alignment(align.alignment), true);
        if (align.tag != 0)
            button->setProperty("tag", align.tag);
        this->*align.button = button;
    }
    m_tbOutdent = addButton(paragraphBar, QStringLiteral("tbOutdent"), tr("Decrease Indent"),
                            FormatIcons::indent(false), false);
    m_tbIndent = addButton(paragraphBar, QStringLiteral("tbIndent"), tr("Increase Indent"),
                           FormatIcons::indent(true), false);
    toolRow->addStretch(1);
}

void TextFormatPage::fillFonts()
{
    FormatToolBars::fillFontNames(*m_cboFont);
}

QToolBar *TextFormatPage::addToolBar(const QString &objectName, QBoxLayout *row)
{
    return FormatToolBars::add(*this, *row, objectName);
}

template<typename Button>
Button *TextFormatPage::addButton(QToolBar *bar, const QString &objectName, const QString &toolTip,
                                  const QIcon &icon, bool checkable)
{
    auto *button = new Button;
    FormatToolBars::addButton(*bar, *button, objectName, toolTip, icon, checkable, kButtonSide,
                              kIconSide);
    return button;
}
