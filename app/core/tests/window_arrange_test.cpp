#include <gtest/gtest.h>

#include <vector>

#include "core/shell/window_arrange.h"

namespace {

using core::ArrangedWindow;
using core::WindowBox;

constexpr int kWidth = 1600, kHeight = 1000;

bool Inside(const WindowBox& box, int width, int height) {
    return box.left >= 0 && box.top >= 0 && box.left + box.width <= width &&
           box.top + box.height <= height;
}

bool Overlap(const WindowBox& a, const WindowBox& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// The open windows of a busy session: capture panel, network, traffic, station, event log and
// a decoder.
const std::vector<ArrangedWindow> kSession = {
    {true, 420, 330},   // capture panel
    {true, 620, 560},   // network information
    {true, 450, 360},   // traffic information
    {false, 200, 120},  // station information
    {false, 200, 120},  // event log
    {false, 300, 200},  // decoder
};

TEST(TileWindows, FixedWindowsKeepTheirSizeAndEveryWindowStaysInside) {
    const std::vector<WindowBox> boxes = core::TileWindows(kWidth, kHeight, kSession);
    ASSERT_EQ(boxes.size(), kSession.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(Inside(boxes[i], kWidth, kHeight)) << i;
        if (kSession[i].fixed) {
            EXPECT_EQ(boxes[i].width, kSession[i].width) << i;
            EXPECT_EQ(boxes[i].height, kSession[i].height) << i;
        }
    }
    // The panels side by side in one row, the sizable windows below them without overlap.
    EXPECT_EQ(boxes[0], (WindowBox{0, 0, 420, 330}));
    EXPECT_EQ(boxes[1], (WindowBox{420, 0, 620, 560}));
    EXPECT_EQ(boxes[2], (WindowBox{1040, 0, 450, 360}));
    for (size_t i = 3; i < boxes.size(); ++i) {
        EXPECT_GE(boxes[i].top, 560) << i;
        for (size_t j = 0; j < boxes.size(); ++j)
            EXPECT_TRUE(i == j || !Overlap(boxes[i], boxes[j])) << i << " " << j;
    }
}

TEST(TileWindows, SizableWindowsShareTheWholeClientWhenAlone) {
    const std::vector<ArrangedWindow> two = {{false, 100, 100}, {false, 100, 100}};
    const std::vector<WindowBox> boxes = core::TileWindows(kWidth, kHeight, two);
    EXPECT_EQ(boxes[0], (WindowBox{0, 0, 800, 1000}));
    EXPECT_EQ(boxes[1], (WindowBox{800, 0, 800, 1000}));
}

TEST(TileWindows, PanelsLargerThanTheRowStartANewRowAndOverflowIsPulledBackInside) {
    // Four panels of 700 x 450 in a client of 1000 x 800: three rows would not fit.
    const std::vector<ArrangedWindow> panels(4, ArrangedWindow{true, 700, 450});
    const std::vector<WindowBox> boxes = core::TileWindows(1000, 800, panels);
    for (const WindowBox& box : boxes) {
        EXPECT_TRUE(Inside(box, 1000, 800));
        EXPECT_EQ(box.width, 700);
    }
    EXPECT_EQ(boxes[0].top, 0);
    EXPECT_EQ(boxes[1].top, 350);
}

TEST(TileWindows, AFixedWindowLargerThanTheClientStaysAtTheTopLeft) {
    const std::vector<ArrangedWindow> big = {{true, 900, 700}};
    EXPECT_EQ(core::TileWindows(800, 600, big)[0], (WindowBox{0, 0, 900, 700}));
}

TEST(TileWindows, APanelThatNoLongerFitsTheRowGoesUnderTheLowestOne) {
    const std::vector<ArrangedWindow> panels = {
        {true, 600, 300}, {true, 600, 500}, {true, 600, 300}};
    const std::vector<WindowBox> boxes = core::TileWindows(1300, 1000, panels);
    EXPECT_EQ(boxes[0], (WindowBox{0, 0, 600, 300}));
    EXPECT_EQ(boxes[1], (WindowBox{600, 0, 600, 500}));
    EXPECT_EQ(boxes[2], (WindowBox{0, 300, 600, 300}));
}

TEST(TileWindows, SizableWindowsShareTheLargerRoomBesideOrBelowThePanels) {
    const std::vector<ArrangedWindow> windows = {{true, 800, 900}, {false, 100, 100}};
    EXPECT_EQ(core::TileWindows(kWidth, kHeight, windows)[1], (WindowBox{800, 0, 800, 1000}));
    // No room for their minimum beside or below: they share the whole client.
    const std::vector<ArrangedWindow> crowded = {{true, 1500, 950}, {false, 200, 200}};
    EXPECT_EQ(core::TileWindows(kWidth, kHeight, crowded)[1], (WindowBox{0, 0, 1600, 1000}));
}

TEST(CascadeWindows, StepsDownAndStartsAgainBeforeLeavingTheClient) {
    const std::vector<WindowBox> boxes = core::CascadeWindows(kWidth, kHeight, 30, kSession);
    ASSERT_EQ(boxes.size(), kSession.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(Inside(boxes[i], kWidth, kHeight)) << i;
        if (kSession[i].fixed)
            EXPECT_EQ(boxes[i].width, kSession[i].width) << i;
        else
            EXPECT_EQ(boxes[i].width, 1200) << i;
    }
    EXPECT_EQ(boxes[0], (WindowBox{0, 0, 420, 330}));
    EXPECT_EQ(boxes[1], (WindowBox{30, 30, 620, 560}));
    EXPECT_EQ(boxes[3], (WindowBox{90, 90, 1200, 750}));
    // The tenth window of 1200 x 750 would end below the client at 270: back to the top left.
    const std::vector<ArrangedWindow> many(20, ArrangedWindow{false, 100, 100});
    const std::vector<WindowBox> cascade = core::CascadeWindows(kWidth, kHeight, 30, many);
    EXPECT_EQ(cascade[8].top, 240);
    EXPECT_EQ(cascade[9].top, 0);
    EXPECT_EQ(cascade[10].top, 30);
    for (const WindowBox& box : cascade)
        EXPECT_TRUE(Inside(box, kWidth, kHeight));
}

TEST(CascadeWindows, ASizableWindowNeverShrinksBelowItsMinimum) {
    const std::vector<ArrangedWindow> wide = {{false, 1500, 200}};
    EXPECT_EQ(core::CascadeWindows(kWidth, kHeight, 30, wide)[0], (WindowBox{0, 0, 1500, 750}));
}

}  // namespace
