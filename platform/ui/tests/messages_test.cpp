#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <memory>
#include <thread>
#include <vector>

#include "main_app.h"
#include "ui/window_handle.h"

namespace {

void ProcessUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(PostedMessages, ArriveQueuedInOrderFromAnotherThread) {
    TestApp();
    QWidget window;
    std::vector<std::pair<ui::WPARAM, ui::LPARAM>> received;
    ui::OnMessage(&window, 0x500, [&](ui::WPARAM w, ui::LPARAM l) { received.emplace_back(w, l); });
    const win::HWND handle = ui::HandleOf(&window);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(ui::HandleOf(&window), handle);
    EXPECT_EQ(ui::ObjectOf(handle), &window);

    std::thread worker([handle] {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(ui::PostMessage(handle, 0x500, i, -i));
    });
    worker.join();
    EXPECT_TRUE(received.empty());  // queued, not called on the worker
    ProcessUntil([&] { return received.size() == 3; });
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[2], (std::pair<ui::WPARAM, ui::LPARAM>{2, -2}));
}

TEST(PostedMessages, WithoutHandlerReachTheWindowAsEvents) {
    TestApp();
    struct Window : QObject {
        std::vector<win::UINT> seen;
        bool event(QEvent* event) override {
            if (event->type() == ui::PostedMessage::eventType())
                seen.push_back(static_cast<ui::PostedMessage*>(event)->message());
            return QObject::event(event);
        }
    } window;
    ui::OnMessage(&window, 0x500, [](ui::WPARAM, ui::LPARAM) {});
    ui::PostMessage(ui::HandleOf(&window), 0x501, 0, 0);
    ui::PostMessage(ui::HandleOf(&window), 0x500, 0, 0);
    ProcessUntil([&] { return !window.seen.empty(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(window.seen, std::vector<win::UINT>{0x501});
}

TEST(PostedMessages, ToAWindowThatIsGoneAreDropped) {
    TestApp();
    int calls = 0;
    auto window = std::make_unique<QWidget>();
    ui::OnMessage(window.get(), 0x501, [&](ui::WPARAM, ui::LPARAM) { ++calls; });
    const win::HWND handle = ui::HandleOf(window.get());
    EXPECT_TRUE(ui::PostMessage(handle, 0x501, 0, 0));  // queued, then the window goes
    window.reset();
    EXPECT_EQ(ui::ObjectOf(handle), nullptr);
    EXPECT_FALSE(ui::PostMessage(handle, 0x501, 0, 0));
    EXPECT_FALSE(ui::PostMessage(nullptr, 0x501, 0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);

    // A new window never gets the old handle.
    QWidget other;
    EXPECT_NE(ui::HandleOf(&other), handle);
}

}  // namespace
