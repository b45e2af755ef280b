#include "FormattingCommands.h"

#include "ColorButton.h"
#include "Dialogs.h"
#include "FormatToolBars.h"
#include "SheetFormatting.h"
#include "TextFormatPage.h"

#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <cstdlib>

namespace {

constexpr int kTextPage = 0;
constexpr int kSheetPage = 2;

struct ZoomStep
{
    int percent;
    int numerator;
    int denominator;
};

// The zoom steps and the ratio the editor is given for each.
constexpr ZoomStep kZoomSteps[] = {
    {10, 1, 10},   {25, 16, 64}, {50, 32, 64}, {75, 48, 64}, {100, 1, 1},
    {150, 48, 32}, {200, 2, 1},  {300, 3, 1},  {500, 5, 1},
};

} // namespace

FormattingCommands::FormattingCommands(RichTextControl &reEdit, TextFormatPage &page,
                                       std::function<int()> pageIndex, Dialogs &dialogs,
                                       QWidget &window, QObject *parent)
    : QObject(parent), m_reEdit(reEdit), m_page(page), m_pageIndex(std::move(pageIndex)),
      m_dialogs(dialogs), m_window(window)
{
    buildZoomMenu();
    connectPage();
}

FormattingCommands::~FormattingCommands() = default;

void FormattingCommands::connectPage()
{
    const auto onClick = [this](QToolButton *button, void (FormattingCommands::*handler)()) {
        connect(button, &QToolButton::clicked, this, [this, handler] { runHandler(handler); });
    };
    onClick(m_page.tbBold(), &FormattingCommands::tbBoldClick);
    onClick(m_page.tbItalic(), &FormattingCommands::tbItalicClick);
    onClick(m_page.tbUnderline(), &FormattingCommands::tbUnderlineClick);
    onClick(m_page.tbLeftAlign(), &FormattingCommands::tbLeftAlignClick);
    onClick(m_page.tbCenterAlign(), &FormattingCommands::tbCenterAlignClick);
    onClick(m_page.tbRightAlign(), &FormattingCommands::tbRightAlignClick);
    onClick(m_page.tbJustify(), &FormattingCommands::tbJustifyClick);
    onClick(m_page.miBullets(), &FormattingCommands::miBulletsClick);
    onClick(m_page.tbIndent(), &FormattingCommands::tbIndentClick);
    onClick(m_page.tbOutdent(), &FormattingCommands::tbOutdentClick);
    onClick(m_page.btnFont(), &FormattingCommands::btnFontClick);
    connect(m_page.cboFont(), &QComboBox::activated, this, [this] {
        runHandler(&FormattingCommands::cboFontChange);
        returnFocusToText(m_page.cboFont());
    });
    FormatToolBars::onFontSizeChosen(*m_page.seFontSize(), this, [this](bool typingEnded) {
        runHandler(&FormattingCommands::seFontSizeChange);
        if (typingEnded)
            returnFocusToText(m_page.seFontSize());
    });
    connect(m_page.cbForeColor(), &ColorButton::colorChanged, this,
            [this] { runHandler(&FormattingCommands::cbForeColorColorChanged); });
    connect(m_page.cbBackColor(), &ColorButton::colorChanged, this,
            [this] { runHandler(&FormattingCommands::cbBackColorColorChanged); });
    // The buttons may outlive this object; then they ask nobody.
    const auto askColor = [self = QPointer(this)](QWidget *, const QColor &current) {
        return self ? self->m_dialogs.chooseColor(&self->m_window, current) : QColor();
    };
    m_page.cbForeColor()->setColorAsker(askColor);
    m_page.cbBackColor()->setColorAsker(askColor);
}

void FormattingCommands::run(const std::function<void()> &handler)
{
    if (runCommand)
        runCommand(handler);
    else
        handler();
}

void FormattingCommands::runHandler(void (FormattingCommands::*handler)())
{
    run([this, handler] { (this->*handler)(); });
}

bool FormattingCommands::onTextPage() const
{
    return m_pageIndex() == kTextPage;
}

bool FormattingCommands::onSheetPage() const
{
    return sheet && m_pageIndex() == kSheetPage;
}

void FormattingCommands::changed()
{
    if (markChanged)
        markChanged();
}

// The selection gains the style unless its first character has it; then all of it loses it.
void FormattingCommands::toggleStyle(RichTextControl::FontStyle style)
{
    if (onSheetPage()) {
        sheet->setOneStyle(style);
        return;
    }
    if (!onTextPage())
        return;
    RichTextControl::FontStyles styles = m_reEdit.selStyle();
    styles.setFlag(style, !styles.testFlag(style));
    m_reEdit.setSelStyle(styles);
    changed();
    UpdateFormatControls();
}

void FormattingCommands::tbBoldClick()
{
    toggleStyle(RichTextControl::Bold);
}

void FormattingCommands::tbItalicClick()
{
    toggleStyle(RichTextControl::Italic);
}

void FormattingCommands::tbUnderlineClick()
{
    toggleStyle(RichTextControl::Underline);
}

// The sheet page goes by the tag of the button: 101 left, 102 centre, 103 right.
void FormattingCommands::align(int alignment, int sheetTag)
{
    if (onSheetPage()) {
        sheet->alignByTag(sheetTag);
        return;
    }
    if (!onTextPage())
        return;
    m_reEdit.setParaAlignment(alignment);
    changed();
    UpdateFormatControls();
}

void FormattingCommands::tbLeftAlignClick()
{
    align(RichTextControl::AlignLeft, 101);
}

void FormattingCommands::tbCenterAlignClick()
{
    align(RichTextControl::AlignCenter, 102);
}

void FormattingCommands::tbRightAlignClick()
{
    align(RichTextControl::AlignRight, 103);
}

void FormattingCommands::tbJustifyClick()
{
    m_reEdit.setParaAlignment(RichTextControl::AlignJustify);
    changed();
    UpdateFormatControls();
}

void FormattingCommands::miBulletsClick()
{
    m_reEdit.setNumbering(m_reEdit.numbering() == RichTextControl::NoNumbering
                              ? RichTextControl::Bullets
                              : RichTextControl::NoNumbering);
    changed();
    UpdateFormatControls();
}

void FormattingCommands::tbIndentClick()
{
    if (!onTextPage())
        return;
    m_reEdit.indentBy(1);
    changed();
}

void FormattingCommands::tbOutdentClick()
{
    if (!onTextPage())
        return;
    m_reEdit.indentBy(-1);
    changed();
}

void FormattingCommands::undoClick()
{
    if (!m_reEdit.document()->isUndoAvailable())
        return;
    m_reEdit.undo();
    changed();
}

void FormattingCommands::redoClick()
{
    if (!m_reEdit.document()->isRedoAvailable())
        return;
    m_reEdit.redo();
    changed();
}

void FormattingCommands::cboFontChange()
{
    if (onSheetPage()) {
        sheet->cboFontChange();
        return;
    }
    if (!onTextPage())
        return;
    m_reEdit.setSelFontName(m_page.cboFont()->currentText());
    changed();
    UpdateFormatControls();
}

void FormattingCommands::seFontSizeChange()
{
    if (onSheetPage()) {
        sheet->seFontSizeChange();
        return;
    }
    if (!onTextPage())
        return;
    m_reEdit.setSelFontSize(m_page.seFontSize()->value());
    changed();
}

// After Enter or a choice in a box the user types on in the text, as in word processors.
void FormattingCommands::returnFocusToText(QWidget *box)
{
    if (onTextPage() && box->hasFocus())
        m_reEdit.setFocus();
}

void FormattingCommands::cbForeColorColorChanged()
{
    if (FFormatEventsEnabled) {
        m_reEdit.setSelColor(m_page.cbForeColor()->color());
        changed();
    }
    UpdateFormatControls();
}

void FormattingCommands::cbBackColorColorChanged()
{
    if (FFormatEventsEnabled) {
        m_reEdit.setSelBackColor(m_page.cbBackColor()->color());
        changed();
    }
    UpdateFormatControls();
}

void FormattingCommands::btnFontClick()
{
    if (onSheetPage()) {
        sheet->btnFontClick();
        return;
    }
    if (!onTextPage())
        return;
    const RichTextControl::FontStyles styles = m_reEdit.selStyle();
    FontChoice preset;
    preset.font.setFamily(m_reEdit.selFontName());
    preset.font.setPointSizeF(m_reEdit.selFontSize());
    preset.font.setBold(styles.testFlag(RichTextControl::Bold));
    preset.font.setItalic(styles.testFlag(RichTextControl::Italic));
    preset.font.setUnderline(styles.testFlag(RichTextControl::Underline));
    preset.font.setStrikeOut(styles.testFlag(RichTextControl::StrikeOut));
    preset.color = m_reEdit.selColor();
    const std::optional<FontChoice> choice
        = m_dialogs.chooseFont(&m_window, QStringLiteral("Fonte"), preset);
    if (!choice)
        return;
    m_reEdit.setSelFontName(choice->font.family());
    m_reEdit.setSelFontSize(choice->font.pointSizeF());
    if (choice->color.isValid())
        m_reEdit.setSelColor(choice->color);
    RichTextControl::FontStyles chosen;
    chosen.setFlag(RichTextControl::Bold, choice->font.bold());
    chosen.setFlag(RichTextControl::Italic, choice->font.italic());
    chosen.setFlag(RichTextControl::Underline, choice->font.underline());
    chosen.setFlag(RichTextControl::StrikeOut, choice->font.strikeOut());
    m_reEdit.setSelStyle(chosen);
    changed();
}

void FormattingCommands::btnCutClick()
{
    m_reEdit.cut();
}

void FormattingCommands::btnCopyClick()
{
    m_reEdit.copy();
}

void FormattingCommands::btnPasteClick()
{
    m_reEdit.paste();
}

void FormattingCommands::pastePlainClick()
{
    m_reEdit.pastePlainText();
}

void FormattingCommands::insertLinkClick()
{
    if (!onTextPage())
        return;
    // With text selected it becomes the link; without, the address is put in as its text.
    const QTextCharFormat current = m_reEdit.textCursor().charFormat();
    const std::optional<QString> address
        = m_dialogs.askText(&m_window, tr("Link address (https://, http://, mailto: or file:)"),
                            current.isAnchor() ? current.anchorHref() : QStringLiteral("https://"));
    if (!address || address->trimmed().isEmpty() || address->trimmed() == u"https://")
        return;
    if (!m_reEdit.setLinkOnSelection(*address)) {
        m_dialogs.showMessage(&m_window,
                              tr("\"%1\" is no address a link can open. A link begins with "
                                 "https://, http://, mailto: or file:.")
                                  .arg(address->trimmed()));
        return;
    }
    changed();
}

void FormattingCommands::MenuItem68Click()
{
    m_reEdit.SelectAll();
}

void FormattingCommands::UpdateFormatControls()
{
    // A colour button changed here calls back into this function through its handler; the
    // outer run already shows everything, and must be the one to enable the events again.
    if (m_updatingControls)
        return;
    m_updatingControls = true;
    FFormatEventsEnabled = false;

    // The list entry follows the name too (none when it is not listed): the combo box reports
    // a typed name as chosen only when it differs from the current entry.
    // A box the user is typing into or choosing from is left alone until that ends.
    QComboBox *font = m_page.cboFont();
    if (!FormatToolBars::isBeingEdited(*font)) {
        const QString name = m_reEdit.selFontName();
        font->setCurrentIndex(font->findText(name, Qt::MatchFixedString));
        font->setEditText(name);
    }
    if (!FormatToolBars::isBeingEdited(*m_page.seFontSize()))
        m_page.seFontSize()->setValue(qRound(m_reEdit.selFontSize()));
    m_page.cbForeColor()->setColor(m_reEdit.selColor());
    const QColor back = m_reEdit.selBackColor();
    m_page.cbBackColor()->setColor(back.isValid() ? back : QColor(Qt::white));

    const RichTextControl::FontStyles styles = m_reEdit.selStyle();
    m_page.tbBold()->setChecked(styles.testFlag(RichTextControl::Bold));
    m_page.tbItalic()->setChecked(styles.testFlag(RichTextControl::Italic));
    m_page.tbUnderline()->setChecked(styles.testFlag(RichTextControl::Underline));

    const int alignment = m_reEdit.paraAlignment();
    m_page.tbLeftAlign()->setChecked(alignment == RichTextControl::AlignLeft);
    m_page.tbCenterAlign()->setChecked(alignment == RichTextControl::AlignCenter);
    m_page.tbRightAlign()->setChecked(alignment == RichTextControl::AlignRight);
    m_page.tbJustify()->setChecked(alignment == RichTextControl::AlignJustify);
    m_page.miBullets()->setChecked(m_reEdit.numbering() == RichTextControl::Bullets);

    FFormatEventsEnabled = true;
    m_updatingControls = false;
}

std::pair<int, int> FormattingCommands::zoomRatio(int percent)
{
    if (percent <= 0)
        return {1, 1};
    const ZoomStep *nearest = &kZoomSteps[0];
    for (const ZoomStep &step : kZoomSteps) {
        // Strictly nearer only: the steps ascend, so a tie keeps the smaller one.
        if (std::abs(step.percent - percent) < std::abs(nearest->percent - percent))
            nearest = &step;
    }
    return {nearest->numerator, nearest->denominator};
}

void FormattingCommands::ApplyZoom(int percent)
{
    const auto [numerator, denominator] = zoomRatio(percent);
    m_reEdit.SetZoomState(numerator, denominator);
}

void FormattingCommands::MenuItem1Click(int percent)
{
    FZoom = percent;
    ApplyZoom(FZoom);
}

void FormattingCommands::buildZoomMenu()
{
    m_popZoom = std::make_unique<QMenu>();
    m_popZoom->setObjectName(QStringLiteral("popZoom"));
    for (const int percent : {10, 25, 50, 75, 100, 0, 150, 200, 300}) {
        if (percent == 0) {
            m_popZoom->addSeparator();
            continue;
        }
        QAction *entry = m_popZoom->addAction(QStringLiteral("%1%").arg(percent));
        entry->setData(percent);
        connect(entry, &QAction::triggered, this, [this, entry] {
            const int percent = entry->data().toInt();
            run([this, percent] { MenuItem1Click(percent); });
        });
    }
}
