#pragma once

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

// Tile in a client of `width` x `height`: the fixed windows in rows from the top left, the
// sizable ones sharing in a grid what is left below them (the whole client when too little is
// left). Every box starts inside the client; none is larger than it unless its size is fixed.
std::vector<WindowBox> TileWindows(int width, int height, std::span<const ArrangedWindow> windows);

// Cascade in a client of `width` x `height`, each window `step` pixels right of and below the one
// before (bottom of the stack first), starting again at the top left where the next would leave
// the client. Sizable windows take three quarters of the client.
std::vector<WindowBox> CascadeWindows(int width, int height, int step,
                                      std::span<const ArrangedWindow> windows);

}  // namespace core
