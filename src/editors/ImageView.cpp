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
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
    m_label->setPixmap(QPixmap::fromImage(m_image));
    m_label->resize(m_image.size());
}

void ImageView::clearPicture()
{
    m_jpeg.clear();
    m_image = QImage();
    m_label->clear();
    m_label->resize(0, 0);
}

void ImageView::scrollToTopLeft()
{
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}
