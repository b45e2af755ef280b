// The note tree's image list and the icon picker that shows it.
#include "TreeIcons.h"
#include "TfrmIcons.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Converting to ARGB32 gives 32-bit QRgb pixels for the raw scan-line reads below. It also makes
// images from different sources compare equal with == when their pixels match.
QImage imageOf(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

int opaquePixels(const QImage &image)
{
    // Counts pixels more than half covered (alpha above 128), so faint antialiased edges do not
    // add up to a visible mark.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return count;
}

// Pixels that differ by more than a shade (colour or coverage): two icons that differ only in
// antialiasing or by a speck score low. The closest colours of the palette differ by about 120.
int clearlyDifferentPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        // The reinterpret_cast is sound because imageOf gives ARGB32. b is read with a's height
        // and width, and every icon here is 22x22.
        const auto *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = rowA[x], q = rowB[x];
            // Sum of the three channel differences: (255,0,0) against (200,0,0) scores 55 and is
            // not counted, while against (0,0,255) it scores 510.
            const int colour = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                + std::abs(qBlue(p) - qBlue(q));
            const int coverage = std::abs(qAlpha(p) - qAlpha(q));
            count += colour > 90 || coverage > 90 ? 1 : 0;
        }
    }
    return count;
}

TEST(TreeIcons, EveryIconIsASmallVisibleImage)
{
    const QList<QPixmap> &pixmaps = TreeIcons::pixmaps();
    // 204 is the fixed size of the image list; both the pixmap list and the icon list must have
    // it.
    ASSERT_EQ(pixmaps.size(), 204);
    ASSERT_EQ(TreeIcons::icons().size(), 204);
    for (int i = 0; i < pixmaps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pixmaps[i].size(), QSize(22, 22));
        // A ratio of 1.0 keeps each pixmap at 22x22 device pixels, so pixel counts and comparisons
        // see the drawn size.
        EXPECT_EQ(pixmaps[i].devicePixelRatio(), 1.0);
        // More than a speck: the smallest drawn mark covers about a fifth of the square.
        EXPECT_GE(opaquePixels(imageOf(pixmaps[i])), 60);
    }
}

TEST(TreeIcons, EveryIconIsClearlyDifferentFromEveryOther)
{
    QList<QImage> images;
    for (const QPixmap &pixmap : TreeIcons::pixmaps())
        images.append(imageOf(pixmap));
    // The pair with the fewest clear differences is kept only to name it in the failure message.
    int fewest = INT_MAX;
    QString closest;
    for (int i = 0; i < images.size(); ++i) {
        for (int j = i + 1; j < images.size(); ++j) {
            const int different = clearlyDifferentPixels(images[i], images[j]);
            if (different < fewest) {
                fewest = different;
                closest = QStringLiteral("%1 and %2").arg(i).arg(j);
            }
        }
    }
    // Every pair of icons must differ clearly in at least 20 of their 484 pixels.
    EXPECT_GE(fewest, 20) << "closest pair: " << closest.toStdString();
}

TEST(TreeIcons, IconByIndexIsTheListEntryAndNullOutsideTheList)
{
    const struct
    {
        int index;
        bool valid;
    } cases[]
        = {{-1, false}, {0, true}, {1, true}, {2, true}, {117, true}, {203, true}, {204, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        const QIcon icon = TreeIcons::icon(c.index);
        ASSERT_EQ(!icon.isNull(), c.valid);
        if (c.valid) {
            // Compared as images, since two QIcon objects for the same picture need not compare
            // equal.
            EXPECT_EQ(imageOf(icon.pixmap(22, 22)), imageOf(TreeIcons::pixmaps()[c.index]));
        }
    }
}

TEST(IconPicker, HasAFixedClientAreaAndTheCaption)
{
    TfrmIcons dialog;
    // Equal size, minimum and maximum make the dialog's client area fixed at 320x240.
    EXPECT_EQ(dialog.size(), QSize(320, 240));
    EXPECT_EQ(dialog.minimumSize(), QSize(320, 240));
    EXPECT_EQ(dialog.maximumSize(), QSize(320, 240));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Double Click to select..."));
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    // Only checked after show(), once the layout has given the list the whole client area.
    EXPECT_EQ(dialog.lvIcons()->geometry(), dialog.rect());
    EXPECT_EQ(dialog.lvIcons()->viewMode(), QListView::IconMode);
}

TEST(IconPicker, OpensCentredOnItsParentWindow)
{
    QWidget parent;
    parent.setGeometry(60, 40, 640, 480);
    parent.show();
    TfrmIcons dialog(&parent);
    dialog.show();
    // Frame centres are compared so the window frame counts. The 2-pixel Manhattan tolerance
    // allows rounding when halving odd frame sizes.
    const QPoint offset = dialog.frameGeometry().center() - parent.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

TEST(IconPicker, ListsEveryTreeIconInOrderWithoutCaptions)
{
    TfrmIcons dialog;
    QListWidget *list = dialog.lvIcons();
    ASSERT_EQ(list->count(), 204);
    for (int i = 0; i < list->count(); ++i) {
        SCOPED_TRACE(i);
        const QListWidgetItem *item = list->item(i);
        // Each item carries its own index under Qt::UserRole, so an item maps back to its icon
        // number without relying on its position.
        EXPECT_EQ(item->data(Qt::UserRole), QVariant(i));
        EXPECT_TRUE(item->text().isEmpty());
        EXPECT_EQ(imageOf(item->icon().pixmap(22, 22)), imageOf(TreeIcons::pixmaps()[i]));
    }
    // A freshly opened picker has no current icon and reports -1.
    EXPECT_EQ(dialog.selectedIconIndex(), -1);
}

TEST(IconPicker, DoubleClickOnAnIconAcceptsItOnce)
{
    for (int index : {0, 1, 2, 58, 203}) {
        SCOPED_TRACE(index);
        TfrmIcons dialog;
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        QListWidget *list = dialog.lvIcons();
        // Scrolling first is needed for far items such as 203, which lie below the first
        // screenful. The assert then makes sure the click lands in the viewport.
        list->scrollToItem(list->item(index));
        const QRect rect = list->visualItemRect(list->item(index));
        ASSERT_TRUE(list->viewport()->rect().contains(rect.center()));
        // What a real double click delivers: press, release, double click, release.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, rect.center());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.selectedIconIndex(), index);
        // Exactly one finished signal shows the double click accepts the dialog once.
        EXPECT_EQ(finished.count(), 1);
    }
}

TEST(IconPicker, KeysChooseOrCancel)
{
    const struct
    {
        Qt::Key key;
        const char *name;
        int selected;
        bool closes;
        QDialog::DialogCode result;
    } cases[] = {
        {Qt::Key_Return, "Return", 42, true, QDialog::Accepted},
        {Qt::Key_Enter, "Enter", 7, true, QDialog::Accepted},
        {Qt::Key_Return, "Return", -1, false, QDialog::Rejected},
        {Qt::Key_Escape, "Escape", 42, true, QDialog::Rejected},
        {Qt::Key_Escape, "Escape", -1, true, QDialog::Rejected},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.selected);
        TfrmIcons dialog;
        dialog.show();
        if (c.selected >= 0)
            dialog.lvIcons()->setCurrentItem(dialog.lvIcons()->item(c.selected));
        // Setting the current item is enough to count as the selection before any key is pressed.
        EXPECT_EQ(dialog.selectedIconIndex(), c.selected);
        QTest::keyClick(dialog.lvIcons(), c.key);
        EXPECT_EQ(dialog.isVisible(), !c.closes);
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(dialog.selectedIconIndex(), c.selected);
    }
}

// Pictures to look at, not a check of behaviour: the icon sheet (2x, with indexes) and the picker.
// Run with --gtest_also_run_disabled_tests; MQ_PICTURE_DIR names the folder, else the temp folder.
TEST(IconPicker, DISABLED_WritesTheIconSheetAndAScreenshot)
{
    const QString folder = qEnvironmentVariableIsSet("MQ_PICTURE_DIR")
        ? qEnvironmentVariable("MQ_PICTURE_DIR")
        : QDir::tempPath();
    // 17 columns by 12 rows gives 204 cells, one per icon. A 56-pixel cell around a 44-pixel icon
    // leaves 6 pixels on each side.
    constexpr int Columns = 17, Rows = 12, Scale = 2, CellWidth = 56, CellHeight = 64;
    QImage sheet(Columns * CellWidth, Rows * CellHeight, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    for (int i = 0; i < TreeIcons::Count; ++i) {
        const QPoint cell((i % Columns) * CellWidth, (i / Columns) * CellHeight);
        const QImage icon = imageOf(TreeIcons::pixmaps()[i]);
        const int side = TreeIcons::Size * Scale;
        // Each icon is drawn at Scale times its size, centred across the cell and 4 pixels below
        // its top. Its index goes in a 12-pixel band 6 pixels under the icon.
        painter.drawImage(QRect(cell + QPoint((CellWidth - side) / 2, 4), QSize(side, side)), icon);
        painter.setPen(Qt::darkGray);
        painter.drawText(QRect(cell.x(), cell.y() + side + 6, CellWidth, 12), Qt::AlignCenter,
                         QString::number(i));
    }
    painter.end();
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/tree-icons.png")));

    TfrmIcons dialog;
    dialog.show();
    // The grab below needs the dialog exposed, otherwise it may capture an unpainted window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.lvIcons()->setCurrentItem(dialog.lvIcons()->item(12));
    // Processing events lets the new current item's highlight be painted before the grab.
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(folder + QStringLiteral("/icon-picker.png")));
}

} // namespace
