#include "core/shell/window_arrange.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>

namespace core {
namespace {

using Boxes = std::vector<WindowBox>;
using Order = std::vector<size_t>;

// More of a window than this may be hidden only where no space is left free.
constexpr double kMostHidden = 0.25;
constexpr size_t kSpreadsImproved = 6;

bool Overlap(const WindowBox& a, const WindowBox& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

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

// The lowest edge under the columns [left, left + width) of a skyline: pairs of (first column,
// height above which the columns are taken).
int TopOver(const std::vector<std::pair<int, int>>& skyline, int left, int width) {
    int top = 0;
    for (size_t i = 0; i < skyline.size(); ++i) {
        const int from = skyline[i].first;
        const int to = i + 1 < skyline.size() ? skyline[i + 1].first : INT_MAX;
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

// Each window where its top is lowest on the skyline of those before it (leftmost of equals);
// false when one does not fit the area.
bool PackSkyline(int width, int height, std::span<const ArrangedWindow> windows, const Order& order,
                 Boxes& boxes) {
    std::vector<std::pair<int, int>> skyline = {{0, 0}};
    for (size_t i : order) {
        const int w = windows[i].width;
        int bestLeft = -1, bestTop = INT_MAX;
        for (const auto& edge : skyline) {
            if (edge.first + w > width)
                continue;
            const int top = TopOver(skyline, edge.first, w);
            if (top < bestTop) {
                bestTop = top;
                bestLeft = edge.first;
            }
        }
        if (bestLeft < 0 || bestTop + windows[i].height > height)
            return false;
        boxes[i] = {bestLeft, bestTop, w, windows[i].height};
        Raise(skyline, bestLeft, w, bestTop + windows[i].height);
    }
    return true;
}

// Rows from the top left, the row of `active` last. Rows that do not fit the height overlap,
// each showing a share of its height in proportion to it; later rows stack above earlier ones.
Order PackRows(int width, int height, std::span<const ArrangedWindow> windows, const Order& order,
               size_t active, Boxes& boxes) {
    std::vector<Order> rows;
    int x = 0;
    for (size_t i : order) {
        if (rows.empty() || (x > 0 && x + windows[i].width > width)) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(i);
        x += windows[i].width;
    }
    const auto withActive = std::find_if(rows.begin(), rows.end(), [active](const Order& row) {
        return std::find(row.begin(), row.end(), active) != row.end();
    });
    if (withActive != rows.end())
        std::rotate(withActive, withActive + 1, rows.end());
    std::vector<int> heights;
    long long total = 0;
    for (const Order& row : rows) {
        int h = 0;
        for (size_t i : row)
            h = std::max(h, windows[i].height);
        heights.push_back(h);
        total += h;
    }
    const long long above = rows.empty() ? 0 : total - heights.back();
    const long long spare = rows.empty() ? 0 : std::max(0, height - heights.back());
    Order stack;
    long long over = 0;  // the heights of the rows above
    for (size_t r = 0; r < rows.size(); ++r) {
        const long long top = total <= height ? over : over * spare / std::max(above, 1LL);
        int left = 0;
        for (size_t i : rows[r]) {
            boxes[i] = {left, static_cast<int>(top), windows[i].width, windows[i].height};
            left += windows[i].width;
            stack.push_back(i);
        }
        over += heights[r];
    }
    return stack;
}

// The empty rectangles of the client around `taken`, each as wide and then as tall as it goes,
// from every corner the boxes' edges make.
std::vector<WindowBox> Rooms(int width, int height, const std::vector<WindowBox>& taken) {
    std::vector<int> xs = {0, width}, ys = {0, height};
    for (const WindowBox& b : taken) {
        for (int x : {b.left, b.left + b.width})
            xs.push_back(std::clamp(x, 0, width));
        for (int y : {b.top, b.top + b.height})
            ys.push_back(std::clamp(y, 0, height));
    }
    for (auto* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    const size_t columns = xs.size() - 1, rows = ys.size() - 1;
    std::vector<char> occupied(columns * rows, 0);
    for (size_t c = 0; c < columns; ++c)
        for (size_t r = 0; r < rows; ++r) {
            const WindowBox cell{xs[c], ys[r], xs[c + 1] - xs[c], ys[r + 1] - ys[r]};
            occupied[c * rows + r] = std::any_of(
                taken.begin(), taken.end(), [&](const WindowBox& b) { return Overlap(cell, b); });
        }
    std::vector<WindowBox> rooms;
    for (size_t c1 = 0; c1 < columns; ++c1)
        for (size_t r1 = 0; r1 < rows; ++r1) {
            size_t end = rows;
            for (size_t c2 = c1; c2 < columns && end > r1; ++c2) {
                size_t r = r1;
                while (r < end && !occupied[c2 * rows + r])
                    ++r;
                end = r;
                if (end > r1)
                    rooms.push_back({xs[c1], ys[r1], xs[c2 + 1] - xs[c1], ys[end] - ys[r1]});
            }
        }
    return rooms;
}

// A grid of `count` cells in a room, the last row's cells sharing its width.
struct Grid {
    WindowBox room;
    int columns = 1;
    bool fits = false;
    int size = 0;  // the cells' width, or their height at 4:3 where that is less
};

Grid BestGrid(const WindowBox& room, int count, int minWidth, int minHeight) {
    Grid best{room};
    for (int columns = 1; columns <= count; ++columns) {
        const int rows = (count + columns - 1) / columns;
        const int w = room.width / columns, h = room.height / rows;
        const Grid grid{room, columns, w >= minWidth && h >= minHeight, std::min(w, h * 4 / 3)};
        if (std::tie(grid.fits, grid.size) > std::tie(best.fits, best.size))
            best = grid;
    }
    return best;
}

void PlaceGrid(const Grid& grid, const Order& members, Boxes& boxes) {
    const int count = static_cast<int>(members.size());
    const int rows = (count + grid.columns - 1) / grid.columns;
    const int h = grid.room.height / rows;
    for (int n = 0; n < count; ++n) {
        const int row = n / grid.columns, column = n % grid.columns;
        const int inRow = std::min(grid.columns, count - row * grid.columns);
        const int w = grid.room.width / inRow;
        // The last column and row take what the division leaves over.
        boxes[members[n]] = {grid.room.left + column * w, grid.room.top + row * h,
                             column == inRow - 1 ? grid.room.width - column * w : w,
                             row == rows - 1 ? grid.room.height - row * h : h};
    }
}

// A sizable window grows edge by edge into the free space beside it, up to the client's edges
// and the nearest windows across its path.
void GrowIntoFreeSpace(Boxes& boxes, size_t grown, int width, int height) {
    WindowBox& g = boxes[grown];
    auto across = [&](const WindowBox& b, bool horizontal) {
        return horizontal ? b.top < g.top + g.height && g.top < b.top + b.height
                          : b.left < g.left + g.width && g.left < b.left + b.width;
    };
    for (bool horizontal : {true, false}) {
        int low = 0, high = horizontal ? width : height;
        const int start = horizontal ? g.left : g.top;
        const int end = start + (horizontal ? g.width : g.height);
        for (size_t i = 0; i < boxes.size(); ++i) {
            const WindowBox& b = boxes[i];
            if (i == grown || !across(b, horizontal))
                continue;
            const int from = horizontal ? b.left : b.top;
            const int to = from + (horizontal ? b.width : b.height);
            if (to <= start)
                low = std::max(low, to);
            if (from >= end)
                high = std::min(high, from);
        }
        low = std::min(low, start);
        high = std::max(high, end);
        (horizontal ? g.left : g.top) = low;
        (horizontal ? g.width : g.height) = high - low;
    }
}

// The area of `box` that the boxes in [from, to) of the stack hide, by cells between their edges.
long long HiddenArea(const Boxes& boxes, const Order& stack, size_t from, const WindowBox& box) {
    std::vector<int> xs = {box.left, box.left + box.width}, ys = {box.top, box.top + box.height};
    for (size_t q = from; q < stack.size(); ++q) {
        const WindowBox& b = boxes[stack[q]];
        for (int x : {b.left, b.left + b.width})
            xs.push_back(std::clamp(x, box.left, box.left + box.width));
        for (int y : {b.top, b.top + b.height})
            ys.push_back(std::clamp(y, box.top, box.top + box.height));
    }
    for (auto* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    long long hidden = 0;
    for (size_t c = 0; c + 1 < xs.size(); ++c)
        for (size_t r = 0; r + 1 < ys.size(); ++r) {
            const WindowBox cell{xs[c], ys[r], xs[c + 1] - xs[c], ys[r + 1] - ys[r]};
            for (size_t q = from; q < stack.size(); ++q)
                if (Overlap(cell, boxes[stack[q]])) {
                    hidden += static_cast<long long>(cell.width) * cell.height;
                    break;
                }
        }
    return hidden;
}

struct Candidate {
    Tiling tiling;
    int outOfSight = INT_MAX;
    long long crowded = LLONG_MAX;  // the largest room left free while a window is much hidden
    double mostHidden = 1;          // the largest share of a window that those above it hide
    bool sizableOverlap = true;
    long long panelsOverlap = LLONG_MAX;  // the area the panels hide of one another
    int gridSize = 0;
    // Every window in sight first, then no window hidden much while space is left free, then
    // the least hidden of any window, then the sizable ones in a room of their own, then as much
    // of the panels as can be shown, then the largest sizable windows.
    auto Rank() const {
        return std::make_tuple(-outOfSight, -crowded, -mostHidden, !sizableOverlap, -panelsOverlap,
                               gridSize);
    }
};

class Tiler {
  public:
    Tiler(int width, int height, int titleBar, std::span<const ArrangedWindow> windows)
        : width_(width), height_(height), titleBar_(titleBar), windows_(windows) {
        for (size_t i = 0; i < windows.size(); ++i) {
            (windows[i].fixed ? panels_ : sizable_).push_back(i);
            if (!windows[i].fixed) {
                minWidth_ = std::max(minWidth_, std::min(windows[i].width, width));
                minHeight_ = std::max(minHeight_, std::min(windows[i].height, height));
            }
        }
    }

    Tiling Best() {
        if (windows_.empty())
            return {};
        Order tallFirst = panels_;
        std::stable_sort(tallFirst.begin(), tallFirst.end(), [this](size_t a, size_t b) {
            return windows_[a].height > windows_[b].height;
        });
        const int count = static_cast<int>(sizable_.size());
        // The panels in the whole client, or beside or above a room kept for the sizable windows.
        std::vector<std::pair<int, int>> areas = {{width_, height_}};
        for (int n = 1; n <= count; ++n) {
            if (n * minWidth_ < width_)
                areas.emplace_back(width_ - n * minWidth_, height_);
            if (n * minHeight_ < height_)
                areas.emplace_back(width_, height_ - n * minHeight_);
        }
        for (const auto& [w, h] : areas)
            for (const Order* order : {&panels_, &tallFirst}) {
                Boxes boxes(windows_.size());
                if (PackSkyline(w, h, windows_, *order, boxes))
                    Consider(WithSizable(std::move(boxes), *order));
                boxes.assign(windows_.size(), {});
                const Order stack = PackRows(w, h, windows_, *order, Active(), boxes);
                Consider(WithSizable(std::move(boxes), stack));
            }
        Consider(EverythingInRows());
        Order all(windows_.size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        Order tallest = all, widest = all;
        std::stable_sort(tallest.begin(), tallest.end(), [this](size_t a, size_t b) {
            return windows_[a].height > windows_[b].height;
        });
        std::stable_sort(widest.begin(), widest.end(), [this](size_t a, size_t b) {
            return windows_[a].width > windows_[b].width;
        });
        Order largest = all;
        std::stable_sort(largest.begin(), largest.end(), [this](size_t a, size_t b) {
            return static_cast<long long>(windows_[a].width) * windows_[a].height >
                   static_cast<long long>(windows_[b].width) * windows_[b].height;
        });
        std::vector<std::pair<decltype(best_.Rank()), Tiling>> spreads;
        for (const Order* order : {&all, &tallest, &widest, &largest})
            for (size_t lines = 1; lines <= order->size(); ++lines)
                for (bool inRows : {true, false}) {
                    Tiling spread = Spread(*order, lines, inRows);
                    if (spread.boxes.empty())
                        continue;
                    Candidate c = Evaluate(Grown(spread));
                    for (WindowBox& box : spread.boxes)
                        KeepInside(box, width_, height_);
                    spread.stack = c.tiling.stack;
                    spreads.emplace_back(c.Rank(), std::move(spread));
                    Consider(std::move(c.tiling));
                }
        // The few best spreads are where the moves start.
        std::stable_sort(spreads.begin(), spreads.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        // Each move weighs every window against every other: with more than a dozen, one start.
        spreads.resize(std::min(spreads.size(), windows_.size() <= 12 ? kSpreadsImproved : 1));
        for (const auto& spread : spreads)
            ImproveSpread(spread.second);
        return best_.tiling;
    }

  private:
    size_t Active() const { return windows_.size() - 1; }

    // The sizable windows in the room the panels leave that holds them best, the whole client
    // when they leave none; they stack below the panels.
    Tiling WithSizable(Boxes boxes, const Order& panelStack) {
        Tiling t{std::move(boxes), {}};
        if (!sizable_.empty()) {
            std::vector<WindowBox> taken;
            for (size_t i : panels_)
                taken.push_back(t.boxes[i]);
            Grid best{{0, 0, width_, height_}};
            best.size = -1;
            for (const WindowBox& room : Rooms(width_, height_, taken)) {
                const Grid grid =
                    BestGrid(room, static_cast<int>(sizable_.size()), minWidth_, minHeight_);
                if (std::tie(grid.fits, grid.size) > std::tie(best.fits, best.size))
                    best = grid;
            }
            PlaceGrid(best, sizable_, t.boxes);
            for (size_t i : sizable_)
                FitSizable(t.boxes[i], windows_[i], width_, height_);
        }
        t.stack = sizable_;
        t.stack.insert(t.stack.end(), panelStack.begin(), panelStack.end());
        return t;
    }

    // Every window at its own or its least size in `lines` rows (or columns) spread over the
    // whole client: the first line at the top (left), the last at the bottom (right), in each
    // line the first at its start, the last at its end and the others evenly between, later ones
    // above; then the sizable windows grow into the space left free. Where the windows do not
    // fit, this hides each of them a little and leaves no space.
    Tiling Spread(const Order& order, size_t lines, bool inRows) {
        const size_t perLine = (order.size() + lines - 1) / lines;
        if ((lines - 1) * perLine >= order.size())
            return {};
        Tiling t{Boxes(windows_.size()), order};
        const auto at = [](int room, size_t k, size_t of) {
            return of < 2 ? 0
                          : static_cast<int>(std::max(room, 0) * static_cast<long long>(k) /
                                             static_cast<long long>(of - 1));
        };
        for (size_t n = 0; n < order.size(); ++n) {
            const size_t i = order[n], line = n / perLine, place = n % perLine;
            const size_t inLine = std::min(perLine, order.size() - line * perLine);
            const int w =
                windows_[i].fixed ? windows_[i].width : std::min(windows_[i].width, width_);
            const int h =
                windows_[i].fixed ? windows_[i].height : std::min(windows_[i].height, height_);
            t.boxes[i] =
                inRows
                    ? WindowBox{at(width_ - w, place, inLine), at(height_ - h, line, lines), w, h}
                    : WindowBox{at(width_ - w, line, lines), at(height_ - h, place, inLine), w, h};
        }
        return t;
    }

    // Every window at its own or its least size in overlapping rows, for when nothing else
    // shows them all.
    Tiling EverythingInRows() {
        Order order(windows_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
            return windows_[a].height > windows_[b].height;
        });
        Tiling t{Boxes(windows_.size()), {}};
        t.stack = PackRows(width_, height_, windows_, order, Active(), t.boxes);
        return t;
    }

    // The sizable windows of a layout at their least sizes grown into the space left free.
    Tiling Grown(Tiling t) const {
        for (size_t i : sizable_)
            GrowIntoFreeSpace(t.boxes, i, width_, height_);
        return t;
    }

    // From a spread, while windows are hidden much: one window at a time moves along one
    // axis to where it meets an edge of the client or of another window, as long as that ranks
    // better.
    void ImproveSpread(const Tiling& spread) {
        if (best_.mostHidden <= kMostHidden)
            return;
        Tiling current = spread;
        Candidate ranked = Evaluate(Grown(current));
        for (int pass = 0; pass < 3; ++pass) {
            bool moved = false;
            for (size_t i = 0; i < current.boxes.size(); ++i)
                for (bool horizontal : {true, false}) {
                    const WindowBox box = current.boxes[i];
                    const int length = horizontal ? box.width : box.height;
                    std::vector<int> places = {0, (horizontal ? width_ : height_) - length};
                    for (size_t j = 0; j < current.boxes.size(); ++j) {
                        if (j == i)
                            continue;
                        const WindowBox& b = current.boxes[j];
                        const int from = horizontal ? b.left : b.top;
                        const int to = from + (horizontal ? b.width : b.height);
                        places.insert(places.end(), {to, from - length});
                    }
                    for (int place : places) {
                        Tiling trial = current;
                        (horizontal ? trial.boxes[i].left : trial.boxes[i].top) = place;
                        KeepInside(trial.boxes[i], width_, height_);
                        if (trial.boxes[i] == box)
                            continue;
                        Candidate c = Evaluate(Grown(trial));
                        if (c.Rank() > ranked.Rank()) {
                            ranked = std::move(c);
                            current = std::move(trial);
                            moved = true;
                        }
                    }
                }
            if (!moved)
                break;
        }
        if (ranked.Rank() > best_.Rank())
            best_ = std::move(ranked);
    }

    void Consider(Tiling t) {
        if (t.boxes.size() != windows_.size())
            return;
        Candidate c = Evaluate(std::move(t));
        if (c.Rank() > best_.Rank())
            best_ = std::move(c);
    }

    Candidate Evaluate(Tiling t) const {
        for (WindowBox& box : t.boxes)
            KeepInside(box, width_, height_);
        const auto at = std::find(t.stack.begin(), t.stack.end(), Active());
        std::rotate(at, at + 1, t.stack.end());
        Candidate c{std::move(t)};
        c.mostHidden = 0;
        c.outOfSight = WindowsOutOfSight(c.tiling, titleBar_);
        for (size_t p = 0; p < c.tiling.stack.size(); ++p) {
            const WindowBox& box = c.tiling.boxes[c.tiling.stack[p]];
            const long long area = static_cast<long long>(box.width) * box.height;
            if (area > 0)
                c.mostHidden = std::max(
                    c.mostHidden,
                    static_cast<double>(HiddenArea(c.tiling.boxes, c.tiling.stack, p + 1, box)) /
                        static_cast<double>(area));
        }
        c.crowded = c.mostHidden > kMostHidden ? LargestFreeRoom(c.tiling.boxes) : 0;
        c.panelsOverlap = OverlapArea(c.tiling.boxes, panels_);
        c.sizableOverlap = AnyOverlap(c.tiling.boxes, sizable_, sizable_) ||
                           AnyOverlap(c.tiling.boxes, sizable_, panels_);
        c.gridSize = sizable_.empty() ? 0 : INT_MAX;
        for (size_t i : sizable_) {
            const WindowBox& b = c.tiling.boxes[i];
            c.gridSize = std::min({c.gridSize, b.width, b.height * 4 / 3});
        }
        return c;
    }

    // The largest empty rectangle of the client that could show a window's title bar.
    long long LargestFreeRoom(const Boxes& boxes) const {
        long long largest = 0;
        for (const WindowBox& room : Rooms(width_, height_, boxes))
            if (room.width >= titleBar_ && room.height >= titleBar_)
                largest = std::max(largest, static_cast<long long>(room.width) * room.height);
        return largest;
    }

    static long long OverlapArea(const Boxes& boxes, const Order& members) {
        long long area = 0;
        for (size_t m = 0; m < members.size(); ++m)
            for (size_t n = m + 1; n < members.size(); ++n) {
                const WindowBox& a = boxes[members[m]];
                const WindowBox& b = boxes[members[n]];
                const long long w =
                    std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
                const long long h =
                    std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
                area += std::max(w, 0LL) * std::max(h, 0LL);
            }
        return area;
    }

    static bool AnyOverlap(const Boxes& boxes, const Order& a, const Order& b) {
        for (size_t i : a)
            for (size_t j : b)
                if (i != j && Overlap(boxes[i], boxes[j]))
                    return true;
        return false;
    }

    int width_, height_, titleBar_;
    std::span<const ArrangedWindow> windows_;
    Order panels_, sizable_;
    int minWidth_ = 0, minHeight_ = 0;
    Candidate best_;
};

}  // namespace

Tiling TileWindows(int width, int height, int titleBar, std::span<const ArrangedWindow> windows) {
    return Tiler(std::max(width, 0), std::max(height, 0), std::max(titleBar, 1), windows).Best();
}

int WindowsOutOfSight(const Tiling& tiling, int titleBar) {
    int out = 0;
    for (size_t p = 0; p < tiling.stack.size(); ++p) {
        const WindowBox& box = tiling.boxes[tiling.stack[p]];
        const int y = box.top + std::min(titleBar, box.height) / 2;
        std::vector<std::pair<int, int>> covered;
        for (size_t q = p + 1; q < tiling.stack.size(); ++q) {
            const WindowBox& over = tiling.boxes[tiling.stack[q]];
            if (over.top <= y && y < over.top + over.height)
                covered.emplace_back(std::max(over.left, box.left),
                                     std::min(over.left + over.width, box.left + box.width));
        }
        std::sort(covered.begin(), covered.end());
        // The longest run of the title bar's middle line that nothing covers.
        int longest = 0, from = box.left;
        for (const auto& [left, right] : covered) {
            if (left >= right)
                continue;
            longest = std::max(longest, left - from);
            from = std::max(from, right);
        }
        longest = std::max(longest, box.left + box.width - from);
        if (longest < std::min(2 * titleBar, box.width))
            ++out;
    }
    return out;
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
