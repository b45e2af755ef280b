// Work on a worker thread behind a progress window, and its Cancel button.
#include "BackgroundTask.h"
#include "Cancelled.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits for the stop token, for at most 20 s.
bool waitForStop(std::stop_token stop)
{
    // The 20 s limit keeps a lost cancel from hanging the run: the loop then ends with the token
    // still unset, the work returns without throwing Cancelled, and EXPECT_THROW fails instead.
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    // Polls every 10 ms. The token is only read here, so the stop must come from whoever owns the
    // stop source, here the Cancel button.
    while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    return stop.stop_requested();
}

// The timer's slot can only fire while runCancellable is inside its call if it keeps the main
// thread's events flowing. The test relies on that for both the early click and the Cancel click.
TEST(BackgroundTask, CancelReachesTheWorkWhileTheWindowTakesNoInput)
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Do something"), &window);
    window.setLayout(new QVBoxLayout);
    window.layout()->addWidget(button);
    window.show();
    int windowClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++windowClicks; });

    // A user clicks the window's button at once, before the progress window shows, and Cancel
    // once it shows.
    QTimer user;
    user.setInterval(50);
    QObject::connect(&user, &QTimer::timeout, [&] {
        // The "clicked" dynamic property marks the first tick, so the window's button gets exactly
        // one click, sent before any progress window is visible.
        if (!user.property("clicked").toBool()) {
            user.setProperty("clicked", true);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // Searched again on each tick because the progress dialog appears some time after
        // runCancellable starts. The test expects it as a child of window with a QPushButton
        // inside.
        for (QProgressDialog *progress : window.findChildren<QProgressDialog *>()) {
            auto *cancel = progress->findChild<QPushButton *>();
            if (progress->isVisible() && cancel) {
                // Stopping the timer before clicking makes Cancel pressed once, not on every later
                // tick.
                user.stop();
                QTest::mouseClick(cancel, Qt::LeftButton);
            }
        }
    });
    user.start();
    bool workSawTheStop = false;
    EXPECT_THROW(runCancellable(&window, QStringLiteral("Opening..."),
                                [&](std::stop_token stop) {
                                    workSawTheStop = waitForStop(stop);
                                    if (workSawTheStop)
                                        throw Cancelled();
                                }),
                 Cancelled);
    EXPECT_TRUE(workSawTheStop);
    // The early click at the first tick must have been refused, so input to window is already
    // blocked before the progress window shows.
    EXPECT_EQ(windowClicks, 0) << "the window took a click while the work ran";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(windowClicks, 1) << "the window takes clicks again afterwards";
}

// With no cancel, the work's AppError must come out of runCancellable as itself. The catch order
// shows whether it was turned into Cancelled.
TEST(BackgroundTask, TheWorksOwnErrorComesBackWhenNobodyCancels)
{
    QWidget window;
    QString caught;
    try {
        runCancellable(&window, QStringLiteral("Opening..."),
                       [](std::stop_token) { throw AppError(QStringLiteral("damaged")); });
    } catch (const Cancelled &) {
        caught = QStringLiteral("cancelled");
    } catch (const AppError &error) {
        caught = error.message();
    }
    EXPECT_EQ(caught, QStringLiteral("damaged"));
}

} // namespace
