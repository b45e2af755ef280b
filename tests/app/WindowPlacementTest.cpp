// Whatever bounds the settings hold, the window comes up whole on the screen at a usable size.
#include "WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, BoundsAreFittedToTheScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize minimum(400, 300);
    struct Case
    {
        const char *name;
        qint64 left, top, width, height;
        QRect expected;
    };
    const Case cases[] = {
        {"designed bounds stay", 328, 105, 1019, 675, QRect(328, 105, 1019, 675)},
        {"off to the right moves back", 5000, 100, 1019, 675, QRect(901, 100, 1019, 675)},
        {"negative position moves in", -99999, -50, 800, 600, QRect(0, 0, 800, 600)},
        {"too small grows", 10, 10, 5, 0, QRect(10, 10, 400, 300)},
        {"too large shrinks to the screen", 10, 10, 99999, 999999, QRect(0, 0, 1920, 1080)},
        {"overflowing numbers", 0x7fffffff, 0x7fffffff, 0x7fffffff, 400, QRect(0, 680, 1920, 400)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowPlacement::fit(c.left, c.top, c.width, c.height, screen, minimum), c.expected)
                << c.name;
    // A second screen to the right keeps its own coordinates.
    EXPECT_EQ(WindowPlacement::fit(2000, 50, 800, 600, QRect(1920, 0, 1280, 1024), minimum),
              QRect(2000, 50, 800, 600));
    // A screen smaller than the minimum gets a window as large as the screen.
    EXPECT_EQ(WindowPlacement::fit(0, 0, 1019, 675, QRect(0, 0, 320, 240), minimum),
              QRect(0, 0, 320, 240));
}

} // namespace
