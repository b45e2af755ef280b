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

    // Proportional mode: the picture is fitted into the scroll area, scaled down only, keeping
    // its proportions; off, it shows at its natural size and the area scrolls.
    void setProportional(bool on);
    bool isProportional() const { return m_proportional; }
    // The size a picture of w x h is drawn at in an area of width x height in proportional mode.
    static QSize proportionalSize(int w, int h, int width, int height);

signals:
    // A picture was loaded or the picture was cleared.
    void pictureChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPicture();
    QSize fittedArea() const;

    bool m_proportional = false;
    QLabel *m_label;
    QByteArray m_jpeg;
    QImage m_image;
};
