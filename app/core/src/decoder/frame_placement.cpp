#include "core/decoder/frame_placement.h"

namespace core {
namespace {

int Part(double share, int length) {
    return static_cast<int>(share * length);
}

}  // namespace

FrameRect DecoderFramePlacement(int width, int height) {
    if (width < 1024)
        return {0, 0, width, height};
    int left = Part(0.15, width);
    int top = Part(0.075, height) - Part(0.05, height);
    return {left, top, left + Part(0.7, width), top + Part(0.85, height)};
}

}  // namespace core
