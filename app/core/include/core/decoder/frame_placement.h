#pragma once

namespace core {

struct FrameRect {
    int left;
    int top;
    int right;
    int bottom;
};

// Where a new decoder frame opens in a main-frame client of `width` x `height`: from 1024
// pixels wide a centred band, else the whole client.
FrameRect DecoderFramePlacement(int width, int height);

}  // namespace core
