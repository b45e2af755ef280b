#include "TfrmSplash.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

// The splash picture, drawn: a calm gradient, the product name and a quill-like stroke.
QPixmap splashPicture()
{
    QPixmap pixmap(516, 386);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 386);
    sky.setColorAt(0, QColor(34, 58, 94));
    sky.setColorAt(1, QColor(96, 140, 180));
    p.fillRect(pixmap.rect(), sky);
    p.setPen(QPen(QColor(255, 255, 255, 70), 6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath quill;
    quill.moveTo(380, 230);
    quill.cubicTo(420, 150, 470, 90, 490, 40);
    p.drawPath(quill);
    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"), 34, QFont::Bold);
    p.setFont(title);
    p.drawText(QRect(30, 90, 460, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Mindquill"));
    QFont subtitle(QStringLiteral("DejaVu Sans"), 16);
    p.setFont(subtitle);
    p.drawText(QRect(34, 150, 460, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("v2.0 - Prime"));
    return pixmap;
}

} // namespace

TfrmSplash::TfrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(516, 386);
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setPixmap(splashPicture());
    image->setGeometry(0, 0, 516, 386);
    auto *bevel = new QFrame(this);
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(0, 276, 468, 58);
    m_status->setObjectName(QStringLiteral("lblStatusText"));
    m_status->setGeometry(0, 280, 464, 50);
    m_status->setWordWrap(true);
    QFont italic = m_status->font();
    italic.setItalic(true);
    m_status->setFont(italic);
    m_status->setStyleSheet(QStringLiteral("color: #3ec43e; padding-left: 8px;"));
    // The picture was added after the status line and would cover it.
    m_status->raise();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplash::setStatusText(const QString &text)
{
    m_status->setText(text);
}
