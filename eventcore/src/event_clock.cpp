#include "eventcore/event_clock.h"

#include <limits>

#include "win/time.h"

namespace tw::events {

uint32_t CurrentEventTime() {
    const int64_t now = win::CurrentTime();
    if (now <= 0)
        return 0;
    if (now > int64_t{std::numeric_limits<uint32_t>::max()})
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(now);
}

}  // namespace tw::events
