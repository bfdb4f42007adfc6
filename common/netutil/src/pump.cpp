#include "netutil/pump.h"

#include "win/ui.h"

namespace {

constexpr int kMessagesPerDelay = 100;

}  // namespace

void DspDelay(void) {
    try {
        win::PumpEvents(kMessagesPerDelay);
    } catch (...) {
        // A handler that throws must not unwind into a C caller; the rest of the queue waits.
    }
}
