#pragma once

#include <QByteArray>
#include <QImage>
#include <QScrollArea>

class QLabel;

// The picture page: one picture in a scroll box, shown at its natural size from the top-left
// corner. The picture is kept as JPEG: bytes that came in as JPEG stay as they were, anything
// else is converted once when it is loaded.
class ImageView : public QScrollArea
{
    Q_OBJECT
public:
    explicit ImageView(QWidget *parent = nullptr);

    // Throws AppError("Unknown picture format") when the bytes are no picture Qt can read.
    void loadBytes(const QByteArray &bytes);
    void clearPicture();
    bool hasPicture() const { return !m_jpeg.isEmpty(); }
    QByteArray jpegBytes() const { return m_jpeg; }
    QImage image() const { return m_image; }
    void scrollToTopLeft();
    QLabel *imgImage() const { return m_label; }

private:
    QLabel *m_label;
    QByteArray m_jpeg;
    QImage m_image;
};
