#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/shell/window_arrange.h"

namespace {

using core::ArrangedWindow;
using core::WindowBox;

constexpr int kWidth = 1600, kHeight = 1000, kTitleBar = 24;

bool Inside(const WindowBox& box, int width, int height) {
    return box.left >= 0 && box.top >= 0 && box.left + box.width <= width &&
           box.top + box.height <= height;
}

bool Overlap(const WindowBox& a, const WindowBox& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

// The pixels of the middle line of each window's title bar that no window above it covers.
std::vector<int> TitlePixelsInSight(const core::Tiling& t) {
    std::vector<int> shown(t.boxes.size(), 0);
    for (size_t p = 0; p < t.stack.size(); ++p) {
        const WindowBox& box = t.boxes[t.stack[p]];
        const int y = box.top + kTitleBar / 2;
        for (int x = box.left; x < box.left + box.width; ++x) {
            bool covered = false;
            for (size_t q = p + 1; q < t.stack.size() && !covered; ++q)
                covered = Overlap({x, y, 1, 1}, t.boxes[t.stack[q]]);
            shown[t.stack[p]] += !covered;
        }
    }
    return shown;
}

// The windows as the program has them: the panels at their fixed sizes, the sizable windows at
// their least sizes.
constexpr ArrangedWindow kDecoder{false, 120, 299};
constexpr ArrangedWindow kCapturePanel{true, 760, 544};
constexpr ArrangedWindow kNetwork{true, 612, 413};
constexpr ArrangedWindow kTraffic{true, 650, 624};
constexpr ArrangedWindow kHistory{true, 847, 391};
constexpr ArrangedWindow kTransmission{true, 756, 310};
constexpr ArrangedWindow kStation{false, 120, 120};
constexpr ArrangedWindow kEventLog{false, 120, 129};

const std::vector<ArrangedWindow> kFivePanels = {kDecoder, kCapturePanel, kNetwork,
                                                 kTraffic, kStation,      kEventLog};
const std::vector<ArrangedWindow> kEveryPanel = {kDecoder, kCapturePanel, kNetwork,      kTraffic,
                                                 kHistory, kStation,      kTransmission, kEventLog};

std::vector<ArrangedWindow> NineteenWindows() {
    std::vector<ArrangedWindow> windows(12, kDecoder);
    windows.insert(windows.end(), kEveryPanel.begin() + 1, kEveryPanel.end());
    return windows;
}

struct Situation {
    std::string name;
    int width, height;
    std::vector<ArrangedWindow> windows;
    bool sideBySide;  // there is room for every window without overlap
};

TEST(TileWindows, EveryWindowInSightTheActiveOnTopAndPanelsKeepTheirSize) {
    const std::vector<Situation> situations = {
        {"five panels, large", 1600, 1076, kFivePanels, true},
        {"every panel, large", 1600, 1076, kEveryPanel, false},
        {"nineteen, large", 1600, 1048, NineteenWindows(), false},
        {"five panels, small", 1366, 644, kFivePanels, false},
        {"every panel, small", 1366, 644, kEveryPanel, false},
        {"nineteen, small", 1366, 616, NineteenWindows(), false},
    };
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.name);
        const core::Tiling t = core::TileWindows(s.width, s.height, kTitleBar, s.windows);
        ASSERT_EQ(t.boxes.size(), s.windows.size());
        ASSERT_EQ(t.stack.size(), s.windows.size());
        EXPECT_EQ(t.stack.back(), s.windows.size() - 1);
        std::vector<size_t> stacked = t.stack;
        std::sort(stacked.begin(), stacked.end());
        EXPECT_EQ(std::unique(stacked.begin(), stacked.end()), stacked.end());
        const std::vector<int> inSight = TitlePixelsInSight(t);
        int overlaps = 0;
        for (size_t i = 0; i < t.boxes.size(); ++i) {
            const WindowBox& box = t.boxes[i];
            // A panel taller than the client starts at its top.
            const bool taller = box.height > s.height && box.top == 0;
            EXPECT_TRUE(Inside(box, s.width, taller ? box.height : s.height)) << i;
            if (s.windows[i].fixed) {
                EXPECT_EQ(box.width, s.windows[i].width) << i;
                EXPECT_EQ(box.height, s.windows[i].height) << i;
            } else {
                EXPECT_GE(box.width, s.windows[i].width) << i;
                EXPECT_GE(box.height, s.windows[i].height) << i;
            }
            EXPECT_GE(inSight[i], 2 * kTitleBar) << i;
            for (size_t j = i + 1; j < t.boxes.size(); ++j)
                overlaps += Overlap(box, t.boxes[j]);
        }
        EXPECT_TRUE(!s.sideBySide || overlaps == 0) << overlaps;
        EXPECT_EQ(core::WindowsOutOfSight(t, kTitleBar), 0);
    }
}

// The window on top at each pixel of the client, -1 where none is.
std::vector<int> TopWindows(const core::Tiling& t, int width, int height) {
    std::vector<int> top(static_cast<size_t>(width) * height, -1);
    for (size_t i : t.stack) {
        const WindowBox& b = t.boxes[i];
        for (int y = std::max(b.top, 0); y < std::min(b.top + b.height, height); ++y)
            for (int x = std::max(b.left, 0); x < std::min(b.left + b.width, width); ++x)
                top[static_cast<size_t>(y) * width + x] = static_cast<int>(i);
    }
    return top;
}

// The largest share of a window's pixels in the client that windows above it hide.
double MostHidden(const core::Tiling& t, const std::vector<int>& top, int width, int height) {
    double most = 0;
    for (size_t i = 0; i < t.boxes.size(); ++i) {
        const WindowBox& b = t.boxes[i];
        long long all = 0, shown = 0;
        for (int y = std::max(b.top, 0); y < std::min(b.top + b.height, height); ++y)
            for (int x = std::max(b.left, 0); x < std::min(b.left + b.width, width); ++x) {
                ++all;
                shown += top[static_cast<size_t>(y) * width + x] == static_cast<int>(i);
            }
        if (all > 0)
            most = std::max(most, 1.0 - static_cast<double>(shown) / static_cast<double>(all));
    }
    return most;
}

// Whether an empty square of `side` pixels is left in the client: a strip narrower than a title
// bar is no space a person can use.
bool SpaceLeftFree(const std::vector<int>& top, int width, int height, int side) {
    // Empty pixels in the rectangle from the origin to each pixel.
    std::vector<int> empty(static_cast<size_t>(width + 1) * (height + 1), 0);
    auto at = [&](int x, int y) -> int& { return empty[static_cast<size_t>(y) * (width + 1) + x]; };
    for (int y = 1; y <= height; ++y)
        for (int x = 1; x <= width; ++x) {
            at(x, y) = at(x - 1, y) + at(x, y - 1) - at(x - 1, y - 1) +
                       (top[static_cast<size_t>(y - 1) * width + x - 1] < 0);
            if (x >= side && y >= side &&
                at(x, y) - at(x - side, y) - at(x, y - side) + at(x - side, y - side) ==
                    side * side)
                return true;
        }
    return false;
}

TEST(TileWindows, NoWindowIsMoreThanAQuarterHiddenWhileSpaceIsLeftFree) {
    // The windows in the order a person opens them: a decoder, every panel, more decoders. The
    // clients are the program's, maximised under a window manager at 1600x1200 and 1366x768.
    const std::vector<ArrangedWindow> opened = {kDecoder, kCapturePanel, kNetwork,      kTraffic,
                                                kHistory, kStation,      kTransmission, kEventLog,
                                                kDecoder, kDecoder,      kDecoder,      kDecoder};
    for (const auto& [width, height] : {std::pair{1600, 1076}, std::pair{1366, 644}})
        for (size_t count = 1; count <= opened.size(); ++count) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", " +
                         std::to_string(count) + " windows");
            const std::vector<ArrangedWindow> windows(opened.begin(), opened.begin() + count);
            const core::Tiling t = core::TileWindows(width, height, kTitleBar, windows);
            ASSERT_EQ(t.boxes.size(), count);
            const std::vector<int> top = TopWindows(t, width, height);
            const double hidden = MostHidden(t, top, width, height);
            EXPECT_FALSE(hidden > 0.25 && SpaceLeftFree(top, width, height, kTitleBar)) << hidden;
            EXPECT_EQ(core::WindowsOutOfSight(t, kTitleBar), 0);
            for (size_t i = 0; i < count; ++i) {
                EXPECT_TRUE(Inside(t.boxes[i], width, height)) << i;
                EXPECT_GE(t.boxes[i].width, windows[i].width) << i;
                EXPECT_GE(t.boxes[i].height, windows[i].height) << i;
                EXPECT_TRUE(!windows[i].fixed || (t.boxes[i].width == windows[i].width &&
                                                  t.boxes[i].height == windows[i].height))
                    << i;
            }
        }
}

TEST(TileWindows, SizableWindowsShareTheWholeClientWhenAlone) {
    const std::vector<ArrangedWindow> two = {{false, 100, 100}, {false, 100, 100}};
    const core::Tiling t = core::TileWindows(kWidth, kHeight, kTitleBar, two);
    EXPECT_EQ(t.boxes[0], (WindowBox{0, 0, 800, 1000}));
    EXPECT_EQ(t.boxes[1], (WindowBox{800, 0, 800, 1000}));
    // Three share two rows, the last row's window as wide as the row.
    const std::vector<ArrangedWindow> three(3, ArrangedWindow{false, 100, 100});
    const core::Tiling rows = core::TileWindows(1000, 1000, kTitleBar, three);
    EXPECT_EQ(rows.boxes[0], (WindowBox{0, 0, 500, 500}));
    EXPECT_EQ(rows.boxes[1], (WindowBox{500, 0, 500, 500}));
    EXPECT_EQ(rows.boxes[2], (WindowBox{0, 500, 1000, 500}));
}

TEST(TileWindows, PanelsGoUnderTheLowestAndSizableWindowsTakeTheLargestRoomLeft) {
    const std::vector<ArrangedWindow> panels = {
        {true, 600, 300}, {true, 600, 500}, {true, 600, 300}};
    const core::Tiling t = core::TileWindows(1300, 1000, kTitleBar, panels);
    EXPECT_EQ(t.boxes[0], (WindowBox{0, 0, 600, 300}));
    EXPECT_EQ(t.boxes[1], (WindowBox{600, 0, 600, 500}));
    EXPECT_EQ(t.boxes[2], (WindowBox{0, 300, 600, 300}));
    const std::vector<ArrangedWindow> beside = {{true, 800, 900}, {false, 100, 100}};
    EXPECT_EQ(core::TileWindows(kWidth, kHeight, kTitleBar, beside).boxes[1],
              (WindowBox{800, 0, 800, 1000}));
}

TEST(TileWindows, PanelsThatDoNotFitOverlapEachTitleBarInSight) {
    // Four panels of 700 x 450 in a client of 1000 x 800 fill it from its four corners.
    const std::vector<ArrangedWindow> panels(4, ArrangedWindow{true, 700, 450});
    const core::Tiling t = core::TileWindows(1000, 800, kTitleBar, panels);
    const std::vector<int> inSight = TitlePixelsInSight(t);
    for (size_t i = 0; i < t.boxes.size(); ++i) {
        EXPECT_TRUE(Inside(t.boxes[i], 1000, 800)) << i;
        EXPECT_GE(inSight[i], 300) << i;
    }
    EXPECT_EQ(t.stack.back(), 3u);
    EXPECT_EQ(t.boxes[3].top, 350);
    // A sizable window beside a panel that leaves it too little keeps a room of its own.
    const std::vector<ArrangedWindow> crowded = {{true, 1500, 950}, {false, 200, 200}};
    const core::Tiling c = core::TileWindows(kWidth, kHeight, kTitleBar, crowded);
    EXPECT_GE(TitlePixelsInSight(c)[0], 2 * kTitleBar);
    EXPECT_GE(TitlePixelsInSight(c)[1], 200);
}

TEST(TileWindows, AFixedWindowLargerThanTheClientStaysAtTheTopLeft) {
    const std::vector<ArrangedWindow> big = {{true, 900, 700}};
    EXPECT_EQ(core::TileWindows(800, 600, kTitleBar, big).boxes[0], (WindowBox{0, 0, 900, 700}));
}

TEST(CascadeWindows, StepsDownAndStartsAgainBeforeLeavingTheClient) {
    const std::vector<WindowBox> boxes = core::CascadeWindows(kWidth, kHeight, 30, kFivePanels);
    ASSERT_EQ(boxes.size(), kFivePanels.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(Inside(boxes[i], kWidth, kHeight)) << i;
        EXPECT_EQ(boxes[i].width, kFivePanels[i].fixed ? kFivePanels[i].width : 1200) << i;
    }
    EXPECT_EQ(boxes[0], (WindowBox{0, 0, 1200, 750}));
    EXPECT_EQ(boxes[1], (WindowBox{30, 30, 760, 544}));
    EXPECT_EQ(boxes[4], (WindowBox{120, 120, 1200, 750}));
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
