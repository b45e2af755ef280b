// The pages of the about box.
#include "ClickableLabel.h"
#include "OnlineSettings.h"
#include "TfrmAbout.h"
#include "ToolIcons.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a label with the given object name; wrapped is set for paragraph texts, while headings
// and field names stay on one line.
QLabel *label(const QString &objectName, const QString &text, bool wrapped = false)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setWordWrap(wrapped);
    return label;
}

QLabel *heading(const QString &objectName, const QString &text)
{
    QLabel *heading = label(objectName, text);
    QFont font = heading->font();
    font.setBold(true);
    // The size is 1.4 times the inherited font size: a 9-point default becomes 12.6 points.
    font.setPointSizeF(font.pointSizeF() * 1.4);
    heading->setFont(font);
    return heading;
}

QVBoxLayout *column(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    // Only the left margin is set, 6 pixels, separating the page from the tree; the other edges
    // touch the stack.
    column->setContentsMargins(6, 0, 0, 0);
    return column;
}

QLineEdit *versionBox(const QString &objectName)
{
    auto *box = new QLineEdit;
    box->setObjectName(objectName);
    // Read-only, so the versions can be selected and copied but not edited.
    box->setReadOnly(true);
    return box;
}

// The header of the first page: a night-blue band with the product name and a quill nib.
QPixmap headerPicture()
{
    // Drawn in code at a fixed 330 by 72 pixels; the gradient fill covers every pixel, so the
    // pixmap needs no clearing first.
    QPixmap picture(330, 72);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 330, 0);
    band.setColorAt(0, QColor(20, 40, 72));
    band.setColorAt(1, QColor(70, 120, 170));
    p.fillRect(picture.rect(), band);
    QPainterPath nib;
    // The nib is a diamond from x 274 to 310 and y 14 to 60, centred on x 292; the dark line from
    // y 30 down to its tip marks the slit.
    nib.moveTo(292, 14);
    nib.lineTo(310, 36);
    nib.lineTo(292, 60);
    nib.lineTo(274, 36);
    nib.closeSubpath();
    p.fillPath(nib, QColor(255, 255, 255, 150));
    p.setPen(QColor(20, 40, 72));
    p.drawLine(QPointF(292, 30), QPointF(292, 60));
    p.setPen(Qt::white);
    // If DejaVu Sans is missing, Qt substitutes another font; the text boxes end at x 264, left of
    // the nib.
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 20, QFont::Bold));
    p.drawText(QRect(14, 6, 250, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Mindquill"));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    p.drawText(QRect(16, 42, 250, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("notes organiser  v2.0 - Prime"));
    return picture;
}

// The donation picture: a golden button with a heart.
QPixmap donatePicture()
{
    QPixmap picture(180, 64);
    // Cleared to transparent first, because the rounded rectangle leaves its corners unpainted.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gold(0, 0, 0, 64);
    gold.setColorAt(0, QColor(255, 214, 90));
    gold.setColorAt(1, QColor(232, 160, 30));
    p.setPen(QPen(QColor(150, 95, 10), 2));
    p.setBrush(gold);
    // Inset by 1 pixel, so the 2-pixel pen, which is centred on the outline, stays inside the 180
    // by 64 picture.
    p.drawRoundedRect(QRectF(1, 1, 178, 62), 14, 14);
    QPainterPath heart;
    // Two cubic curves mirrored about x 36 meet at the tip (36, 46) and at the dip (36, 24),
    // forming the two lobes.
    heart.moveTo(36, 46);
    heart.cubicTo(12, 30, 20, 12, 36, 24);
    heart.cubicTo(52, 12, 60, 30, 36, 46);
    p.fillPath(heart, QColor(200, 30, 50));
    p.setPen(QColor(70, 40, 0));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 15, QFont::Bold));
    // The word starts at x 64, right of the heart, and is centred vertically over the full
    // 64-pixel height.
    p.drawText(QRect(64, 0, 110, 64), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Donate"));
    return picture;
}

} // namespace

ClickableLabel *TfrmAbout::linkLabel(const QString &address)
{
    // The counter belongs to the dialog, so names stay unique across pages: the eight thanks links
    // become lblLinkRichEdit to lblLinkRichEdit7, and the link on the Links page becomes
    // lblLinkRichEdit8.
    const QString name = m_linkCount == 0 ? QStringLiteral("lblLinkRichEdit")
                                          : QStringLiteral("lblLinkRichEdit%1").arg(m_linkCount);
    ++m_linkCount;
    ClickableLabel *link = ClickableLabel::link(name, address);
    // The lambda passes the clicked label itself, so one handler serves every link and reads the
    // address from that label.
    connect(link, &ClickableLabel::clicked, this, [this, link] { lblLinkRichEditClick(*link); });
    return link;
}

QWidget *TfrmAbout::buildGeneralPage()
{
    auto *page = new QWidget;
    QVBoxLayout *items = column(page);
    // An empty-text label that only carries the drawn header picture.
    QLabel *picture = label(QStringLiteral("imgHeader"), QString());
    picture->setPixmap(headerPicture());
    items->addWidget(picture);
    items->addWidget(
        heading(QStringLiteral("lblCaption"), QStringLiteral("Mindquill v2.0 - Prime")));
    items->addWidget(label(QStringLiteral("lblNotice"),
                           QStringLiteral("Copyright \u00a9 Halvarn's Software. Free to use and to "
                                          "share; no warranty of any kind."),
                           true));
    auto *intro = new QPlainTextEdit;
    intro->setObjectName(QStringLiteral("memIntro"));
    intro->setReadOnly(true);
    // With no horizontal scroll bar, the text wraps to the box width.
    intro->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    intro->setPlainText(QStringLiteral(
        "Mindquill Prime keeps your notes in one notebook file: a tree of titled notes, each "
        "with a rich text page, a picture and a task list with a stopwatch.\n\n"
        "Format text with styles, insert boilerplate texts with their fields filled in, "
        "start notebooks from templates, check spelling, find and replace, and exchange "
        "pages with RTF, JPEG and spreadsheet files."));
    // Stretch 1 gives the introduction all the height the other items leave.
    items->addWidget(intro, 1);
    return page;
}

QWidget *TfrmAbout::buildThanksPage()
{
    auto *page = new QWidget;
    QVBoxLayout *items = column(page);
    items->addWidget(heading(QStringLiteral("lblThanks"), QStringLiteral("With Thanks...")));
    items->addWidget(label(QStringLiteral("lblThanksText"),
                           QStringLiteral("Mindquill Prime is built on the work of others. Many "
                                          "thanks to the authors of:"),
                           true));
    // Each name is shown beside its address, and the address becomes a clickable link.
    const struct
    {
        const char *name;
        const char *address;
    } libraries[] = {
        {"Qt", "https://www.qt.io/"},
        {"pugixml", "https://pugixml.org/"},
        {"zlib", "https://zlib.net/"},
        {"libdeflate", "https://github.com/ebiggers/libdeflate"},
        {"liborcus", "https://gitlab.com/orcus/orcus"},
        {"libxlsxwriter", "https://libxlsxwriter.github.io/"},
        {"libzip", "https://libzip.org/"},
        {"Tango", "http://tango.freedesktop.org/"},
    };
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(1);
    grid->setHorizontalSpacing(6);
    for (const auto &library : libraries) {
        // Each library takes the next free row, with its name on the left and its link on the
        // right.
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(QString::fromLatin1(library.name)), row, 0);
        grid->addWidget(linkLabel(QString::fromLatin1(library.address)), row, 1);
    }
    // Only the link column stretches, so the names keep their natural width.
    grid->setColumnStretch(1, 1);
    items->addLayout(grid);
    items->addStretch(1);
    return page;
}

QWidget *TfrmAbout::buildLinksPage()
{
    auto *page = new QWidget;
    QVBoxLayout *items = column(page);
    items->addWidget(heading(QStringLiteral("lblLinks"), QStringLiteral("Useful Links")));
    items->addWidget(label(QStringLiteral("lblHome"),
                           QStringLiteral("Halvarn's Software, the home of Mindquill Prime, with "
                                          "news, help and the other programs:"),
                           true));
    // The address is read when the box is built, so a later change to the setting shows only in a
    // new box.
    items->addWidget(linkLabel(OnlineSettings::homePage()));
    items->addStretch(1);
    return page;
}

QWidget *TfrmAbout::buildDonationsPage()
{
    auto *page = new QWidget;
    QVBoxLayout *items = column(page);
    items->addWidget(heading(QStringLiteral("lblDonations"), QStringLiteral("Donations")));
    items->addWidget(label(QStringLiteral("lblDonationText"),
                           QStringLiteral("Mindquill Prime is free. If it helps you keep your "
                                          "thoughts in order, a small donation keeps it growing. "
                                          "Click the picture to find the donation link on my "
                                          "home page. Thank you!"),
                           true));
    auto *picture = new ClickableLabel(QStringLiteral("Image1"));
    picture->setPixmap(donatePicture());
    // The tool tip shows where the picture leads, but a click goes through Image1Click, which
    // explains the link before opening the page.
    picture->setToolTip(OnlineSettings::homePage());
    connect(picture, &ClickableLabel::clicked, this, &TfrmAbout::Image1Click);
    items->addWidget(picture, 0, Qt::AlignHCenter);
    items->addStretch(1);
    return page;
}

QWidget *TfrmAbout::buildUpdatesPage()
{
    auto *page = new QWidget;
    QVBoxLayout *items = column(page);
    items->addWidget(heading(QStringLiteral("Label14"), QStringLiteral("Updates")));
    items->addWidget(label(QStringLiteral("Label13"),
                           QStringLiteral("You can use this part of the about box to check for "
                                          "updates.  With a little more information than the "
                                          "automatic update checker gives."),
                           true));

    // Your version starts green and the online version red; BitBtn2Click turns the online version
    // green when both match.
    m_txtCurrVer = versionBox(QStringLiteral("txtCurrVer"));
    setTextColour(m_txtCurrVer, QColor(0, 128, 0));
    m_txtOnlineVer = versionBox(QStringLiteral("txtOnlineVer"));
    setTextColour(m_txtOnlineVer, Qt::red);
    auto *versions = new QGridLayout;
    versions->addWidget(label(QStringLiteral("Label15"), QStringLiteral("Your Version:")), 0, 0);
    versions->addWidget(m_txtCurrVer, 0, 1);
    versions->addWidget(label(QStringLiteral("Label16"), QStringLiteral("Online Version:")), 1, 0);
    versions->addWidget(m_txtOnlineVer, 1, 1);
    items->addLayout(versions);

    auto *check = new QPushButton(QStringLiteral("&Check Update"));
    check->setObjectName(QStringLiteral("BitBtn2"));
    check->setIcon(ToolIcons::icon(QStringLiteral("view-refresh")));
    connect(check, &QPushButton::clicked, this, &TfrmAbout::BitBtn2Click);
    m_btnGetUpdate = new QPushButton(QStringLiteral("Get Update"));
    m_btnGetUpdate->setObjectName(QStringLiteral("btnGetUpdate"));
    m_btnGetUpdate->setIcon(ToolIcons::icon(QStringLiteral("go-down")));
    // Get Update is the default button but stays disabled until a check finds a different version;
    // BitBtn2Click enables it.
    m_btnGetUpdate->setDefault(true);
    m_btnGetUpdate->setEnabled(false);
    connect(m_btnGetUpdate, &QPushButton::clicked, this, &TfrmAbout::btnGetUpdateClick);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(check);
    buttons->addWidget(m_btnGetUpdate);
    buttons->addStretch(1);
    items->addLayout(buttons);

    m_memUpdates = new QPlainTextEdit;
    m_memUpdates->setObjectName(QStringLiteral("memUpdates"));
    m_memUpdates->setReadOnly(true);
    // Courier New with a monospace hint, so a substitute font still has fixed-width letters; the
    // 13-pixel size does not depend on screen DPI.
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPixelSize(13);
    m_memUpdates->setFont(courier);
    QPalette palette = m_memUpdates->palette();
    // Black base with green text, set on the palette directly; setTextColour changes only the Text
    // role.
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, QColor(0, 255, 0));
    m_memUpdates->setPalette(palette);
    m_memUpdates->setPlainText(QStringLiteral("Click \"Check Update\""));
    items->addWidget(m_memUpdates, 1);
    return page;
}
