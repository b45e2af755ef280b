// The picture page: JPEG kept as it came, other pictures stored as JPEG, and the proportional mode.
#include "AppError.h"
#include "ImageView.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

QByteArray encoded(const QSize &size, const char *format)
{
    // A single flat colour is enough: these tests only use the picture's size and its encoded
    // format.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

TEST(ImageView, ProportionalSizesScaleDownOnly)
{
    struct Case
    {
        int w, h;
        QSize drawn;
    };
    // The fit is 800x600. 1600x800 halves to 800x400, and 900x1200 halves to 450x600 because the
    // height limits it. 400x300 and 800x600 already fit and stay as they are. 801x600 gives
    // 600*800/801 = 599.25, cut to 599. 3x2000 gives 3*600/2000 = 0.9, cut to 0.
    for (const Case &c : {Case{1600, 800, {800, 400}}, Case{900, 1200, {450, 600}},
                          Case{400, 300, {400, 300}}, Case{800, 600, {800, 600}},
                          Case{801, 600, {800, 599}}, Case{3, 2000, {0, 600}}})
        EXPECT_EQ(ImageView::proportionalSize(c.w, c.h, 800, 600), c.drawn) << c.w << "x" << c.h;
}

TEST(ImageView, ModeSwitchesBetweenNaturalSizeAndFitted)
{
    ImageView view;
    view.resize(800, 600);
    view.show();
    view.loadBytes(encoded({1600, 800}, "PNG"));
    // Without the proportional mode the label takes the picture's natural size, larger than the
    // view.
    EXPECT_EQ(view.imgImage()->size(), QSize(1600, 800)) << "natural size, the area scrolls";
    view.setProportional(true);
    // In proportional mode the label takes the view's size and draws the scaled pixmap inside it.
    EXPECT_EQ(view.imgImage()->size(), view.size());
    EXPECT_EQ(view.imgImage()->pixmap().size(), QSize(800, 400));
    view.resize(400, 600); // follows the area's size
    EXPECT_EQ(view.imgImage()->pixmap().size(), QSize(400, 200));
    view.setProportional(false);
    EXPECT_EQ(view.imgImage()->size(), QSize(1600, 800));
    // Going back to natural size also puts the label back at the origin.
    EXPECT_EQ(view.imgImage()->pos(), QPoint(0, 0));
}

TEST(ImageView, KeepsJpegBytesAndConvertsOthers)
{
    ImageView view;
    const QByteArray jpeg = encoded({40, 30}, "JPEG");
    view.loadBytes(jpeg);
    // JPEG input is kept byte for byte, not decoded and encoded again.
    EXPECT_EQ(view.jpegBytes(), jpeg);
    view.loadBytes(encoded({40, 30}, "PNG"));
    // FF D8 FF opens every JPEG stream, so the PNG was encoded as JPEG and not stored as it came.
    EXPECT_TRUE(view.jpegBytes().startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(QImage::fromData(view.jpegBytes()).size(), QSize(40, 30));
    EXPECT_THROW(view.loadBytes("not a picture"), AppError);
    EXPECT_TRUE(view.hasPicture()) << "a failed load keeps the picture";
    view.clearPicture();
    EXPECT_FALSE(view.hasPicture());
    EXPECT_TRUE(view.jpegBytes().isEmpty());
}

} // namespace
