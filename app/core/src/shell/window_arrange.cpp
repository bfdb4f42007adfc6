#include "core/shell/window_arrange.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace core {
namespace {

// Moves a box back into the client as far as its size allows, never past the top left.
void KeepInside(WindowBox& box, int width, int height) {
    box.left = std::max(0, std::min(box.left, width - box.width));
    box.top = std::max(0, std::min(box.top, height - box.height));
}

// The sizable window's size for an offered cell, within its minimum and the client.
void FitSizable(WindowBox& box, const ArrangedWindow& window, int width, int height) {
    box.width = std::max(box.width, std::min(window.width, width));
    box.height = std::max(box.height, std::min(window.height, height));
}

// The lowest edge under the columns [left, left + width) of a skyline of one edge per pixel
// column run: pairs of (first column, height below which the columns are taken).
int TopOver(const std::vector<std::pair<int, int>>& skyline, int left, int width) {
    int top = 0;
    for (size_t i = 0; i < skyline.size(); ++i) {
        const int from = skyline[i].first;
        const int to = i + 1 < skyline.size() ? skyline[i + 1].first : INT32_MAX;
        if (to > left && from < left + width)
            top = std::max(top, skyline[i].second);
    }
    return top;
}

void Raise(std::vector<std::pair<int, int>>& skyline, int left, int width, int bottom) {
    const int right = left + width;
    const int after = TopOver(skyline, right, 1);
    std::vector<std::pair<int, int>> next;
    for (const auto& edge : skyline)
        if (edge.first < left)
            next.push_back(edge);
    next.emplace_back(left, bottom);
    next.emplace_back(right, after);
    for (const auto& edge : skyline)
        if (edge.first > right)
            next.push_back(edge);
    skyline = std::move(next);
}

// The fixed windows, each where its top is lowest on the skyline of those before it (leftmost
// of equals); returns the box they take together.
WindowBox PlaceFixed(int width, std::span<const ArrangedWindow> windows,
                     std::vector<WindowBox>& boxes) {
    std::vector<std::pair<int, int>> skyline = {{0, 0}};
    WindowBox taken;
    for (size_t i = 0; i < windows.size(); ++i) {
        if (!windows[i].fixed)
            continue;
        const int w = windows[i].width;
        int bestLeft = 0, bestTop = TopOver(skyline, 0, w);
        for (const auto& edge : skyline) {
            if (edge.first + w > width)
                continue;
            const int top = TopOver(skyline, edge.first, w);
            if (top < bestTop) {
                bestTop = top;
                bestLeft = edge.first;
            }
        }
        boxes[i] = {bestLeft, bestTop, w, windows[i].height};
        Raise(skyline, bestLeft, w, bestTop + windows[i].height);
        taken.width = std::max(taken.width, bestLeft + w);
        taken.height = std::max(taken.height, bestTop + windows[i].height);
    }
    return taken;
}

// Where the sizable windows share: below or beside the fixed ones, whichever is larger, when
// every cell of a grid of `count` holds the largest minimum; else the whole client.
WindowBox ShareRegion(int width, int height, WindowBox taken, int count, int minWidth,
                      int minHeight) {
    const WindowBox below{0, taken.height, width, height - taken.height};
    const WindowBox beside{taken.width, 0, width - taken.width, height};
    auto area = [](const WindowBox& b) {
        return static_cast<long long>(std::max(b.width, 0)) * std::max(b.height, 0);
    };
    const WindowBox region = area(below) >= area(beside) ? below : beside;
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int rows = (count + columns - 1) / columns;
    if (region.width / columns >= minWidth && region.height / rows >= minHeight)
        return region;
    return {0, 0, width, height};
}

}  // namespace

std::vector<WindowBox> TileWindows(int width, int height, std::span<const ArrangedWindow> windows) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<WindowBox> boxes(windows.size());
    const WindowBox taken = PlaceFixed(width, windows, boxes);
    int count = 0, minWidth = 0, minHeight = 0;
    for (const ArrangedWindow& w : windows) {
        if (w.fixed)
            continue;
        ++count;
        minWidth = std::max(minWidth, w.width);
        minHeight = std::max(minHeight, w.height);
    }
    if (count > 0) {
        const WindowBox r = ShareRegion(width, height, taken, count, minWidth, minHeight);
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        const int rows = (count + columns - 1) / columns;
        const int cellWidth = r.width / columns;
        const int cellHeight = r.height / rows;
        int n = 0;
        for (size_t i = 0; i < windows.size(); ++i) {
            if (windows[i].fixed)
                continue;
            const int column = n % columns, row = n / columns;
            // The last column and row take what the division leaves over.
            const int w = column == columns - 1 ? r.width - column * cellWidth : cellWidth;
            const int h = row == rows - 1 ? r.height - row * cellHeight : cellHeight;
            boxes[i] = {r.left + column * cellWidth, r.top + row * cellHeight, w, h};
            FitSizable(boxes[i], windows[i], width, height);
            ++n;
        }
    }
    for (WindowBox& box : boxes)
        KeepInside(box, width, height);
    return boxes;
}

std::vector<WindowBox> CascadeWindows(int width, int height, int step,
                                      std::span<const ArrangedWindow> windows) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    step = std::max(step, 1);
    std::vector<WindowBox> boxes(windows.size());
    int offset = 0;
    for (size_t i = 0; i < windows.size(); ++i) {
        WindowBox& box = boxes[i];
        if (windows[i].fixed) {
            box.width = windows[i].width;
            box.height = windows[i].height;
        } else {
            box.width = width * 3 / 4;
            box.height = height * 3 / 4;
            FitSizable(box, windows[i], width, height);
        }
        if (offset > 0 && (offset + box.width > width || offset + box.height > height))
            offset = 0;
        box.left = offset;
        box.top = offset;
        KeepInside(box, width, height);
        offset += step;
    }
    return boxes;
}

}  // namespace core
