#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace core {

// A child window to arrange: a fixed one keeps `width` x `height`; a sizable one takes what the
// arrangement gives it, but never less than `width` x `height` (its minimum).
struct ArrangedWindow {
    bool fixed = false;
    int width = 0;
    int height = 0;
};

struct WindowBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowBox&) const = default;
};

// Where Tile puts each window (in the order given) and the order to stack them in, bottom first.
struct Tiling {
    std::vector<WindowBox> boxes;
    std::vector<size_t> stack;
};

// Tile in a client of `width` x `height`, the windows given bottom of the stack first and the
// active one last, which stays on top. The fixed windows are laid in rows, the sizable ones share
// the largest room the rows leave; where not everything fits side by side, the windows overlap
// so that each keeps `titleBar` pixels of its top in sight, no window is more than a quarter
// hidden while space is left free, and no window is hidden more than it must. Every box starts
// inside the client; none is larger than it unless its size is fixed.
Tiling TileWindows(int width, int height, int titleBar, std::span<const ArrangedWindow> windows);

// How many windows of a tiling have less than `titleBar` x `titleBar` of their top strip in sight
// (not under a window stacked above them).
int WindowsOutOfSight(const Tiling& tiling, int titleBar);

// Cascade in a client of `width` x `height`, each window `step` pixels right of and below the one
// before (bottom of the stack first), starting again at the top left where the next would leave
// the client. Sizable windows take three quarters of the client.
std::vector<WindowBox> CascadeWindows(int width, int height, int step,
                                      std::span<const ArrangedWindow> windows);

}  // namespace core
