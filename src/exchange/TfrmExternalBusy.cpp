/*
 * Builds the frameless, modal notice shown during external editing: a group box with a navy title,
 * holding a clickable icon and a wrapped message. Clicking the icon ends the dialog with Accepted.
 * showEvent centres the dialog over its parent's frame each time it is shown, before the base
 * class shows it.
 */
#include "TfrmExternalBusy.h"

#include "ClickableLabel.h"
#include "ToolIcons.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QFont bookAntiqua(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Book Antiqua"));
    // Palatino's relatives where Book Antiqua is missing: the same shapes and widths.
    font.setFamilies({QStringLiteral("Book Antiqua"), QStringLiteral("Palatino Linotype"),
                      QStringLiteral("P052"), QStringLiteral("Palatino")});
    // The serif hint picks a serif font when none of the listed families is installed.
    font.setStyleHint(QFont::Serif);
    // Pixel sizes keep the text the same size on any screen DPI, so it fits the fixed 242 by 91
    // window.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace

TfrmExternalBusy::TfrmExternalBusy(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_image(new ClickableLabel(QStringLiteral("Image1"))), m_label(new QLabel)
{
    setObjectName(QStringLiteral("frmExternalBusy"));
    setFixedSize(242, 91);
    setModal(true);

    auto *box = new QGroupBox(QStringLiteral("Mindquill Prime - External Editor"));
    box->setObjectName(QStringLiteral("GroupBox1"));
    box->setFont(bookAntiqua(13, true));
    box->setStyleSheet(QStringLiteral("QGroupBox { color: navy; }"));

    m_image->setPixmap(
        ToolIcons::icon(QStringLiteral("document-revert|view-refresh")).pixmap(32, 32));
    m_image->setToolTip(QStringLiteral("Click To Reload In Editor"));
    m_image->setAlignment(Qt::AlignCenter);
    // 34 pixels leave one pixel on each side of the 32-pixel icon.
    m_image->setFixedWidth(34);
    connect(m_image, &ClickableLabel::clicked, this, &TfrmExternalBusy::Image1Click);

    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setText(QStringLiteral("You are currently, externally editing a Note file, no other "
                                    "opertations are currently possible.  Click Image When "
                                    "Finished."));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    m_label->setFont(bookAntiqua(11, false));
    m_label->setStyleSheet(QStringLiteral("color: navy;"));

    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(0);
    row->addWidget(m_image);
    row->addWidget(m_label, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
}

void TfrmExternalBusy::Image1Click()
{
    // Accepted is the result the waiting main window receives; no other control closes this
    // frameless box.
    done(QDialog::Accepted);
}

void TfrmExternalBusy::showEvent(QShowEvent *event)
{
    if (QWidget *owner = parentWidget()) {
        const QRect frame = owner->frameGeometry();
        // Worked example: a parent frame at (100, 100) of 800 by 600 has its centre at (499, 399);
        // subtracting this box's centre (120, 45) moves it to (379, 354).
        move(frame.center() - rect().center());
    }
    // Called after the move, so the box first appears already in place.
    QDialog::showEvent(event);
}
