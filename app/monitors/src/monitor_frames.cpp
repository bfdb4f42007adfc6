#include "monitors/monitor_frames.h"

namespace monitors {
namespace {

int Part(double share, int length) {
    return static_cast<int>(share * length);
}

}  // namespace

FramePlace MonitorFramePlacement(int width, int height, double leftShare, double widthShare) {
    if (width < 1024)
        return {0, 0, width, height};
    const int left = Part(leftShare, width);
    const int top = Part(0.075, height) - Part(0.05, height);
    return {left, top, left + Part(widthShare, width),
            Part(0.075, height) + Part(0.85, height) - Part(0.05, height)};
}

}  // namespace monitors
