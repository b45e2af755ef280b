#include "ImageView.h"

#include "AppError.h"

#include <QBuffer>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

ImageView::ImageView(QWidget *parent) : QScrollArea(parent), m_label(new QLabel)
{
    m_label->setObjectName(QStringLiteral("imgImage"));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setBackgroundRole(QPalette::Base);
    setWidget(m_label);
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame); // so the fitted picture takes the box's whole outer size
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->resize(90, 90);
}

void ImageView::loadBytes(const QByteArray &bytes)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        throw AppError(QStringLiteral("Unknown picture format"));
    if (bytes.startsWith("\xFF\xD8\xFF")) {
        m_jpeg = bytes;
    } else {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG"))
            throw AppError(QStringLiteral("The picture cannot be stored as JPEG."));
        m_jpeg = jpeg;
    }
    m_image = std::move(image);
    showPicture();
    emit pictureChanged();
}

QSize ImageView::proportionalSize(int w, int h, int width, int height)
{
    if (w <= 0 || h <= 0 || (w <= width && h <= height))
        return QSize(w, h); // never enlarged
    int drawnWidth = width;
    int drawnHeight = h * width / w;
    if (drawnHeight > height) {
        drawnHeight = height;
        drawnWidth = w * height / h;
    }
    return QSize(drawnWidth, drawnHeight);
}

void ImageView::setProportional(bool on)
{
    m_proportional = on;
    showPicture();
}

void ImageView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_proportional)
        showPicture();
}

// Off: the picture at its natural size, the label sized to it, from the top-left corner.
// On: the label takes the area's inside size and the picture is fitted into it.
void ImageView::showPicture()
{
    if (m_image.isNull()) {
        m_label->clear();
        m_label->resize(m_proportional ? fittedArea() : QSize(90, 90));
        return;
    }
    if (!m_proportional) {
        m_label->setPixmap(QPixmap::fromImage(m_image));
        m_label->resize(m_image.size());
        m_label->move(0, 0);
        return;
    }
    const QSize area = fittedArea();
    m_label->resize(area);
    m_label->move(0, 0);
    const QSize drawn = proportionalSize(m_image.width(), m_image.height(), area.width(), area.height());
    m_label->setPixmap(QPixmap::fromImage(drawn == m_image.size()
                                                  ? m_image
                                                  : m_image.scaled(drawn, Qt::IgnoreAspectRatio,
                                                                   Qt::SmoothTransformation)));
}

// The whole inside of the scroll box: a fitted picture needs no scroll bars.
QSize ImageView::fittedArea() const
{
    return maximumViewportSize();
}

void ImageView::clearPicture()
{
    const bool had = hasPicture();
    m_jpeg.clear();
    m_image = QImage();
    showPicture();
    if (had)
        emit pictureChanged();
}

void ImageView::scrollToTopLeft()
{
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}
