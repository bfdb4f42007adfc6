#include "capture/common/time_stamp.h"

#include <cstring>

#include "capture/driver_records.h"
#include "daynumber/daynumber.h"

namespace capture {

void RebaseDayStamp(void* record, int32_t dayDelta) {
    PacketTime time;
    std::memcpy(&time, record, sizeof(time));
    if (time.timeHigh > PACKET_TIME_DAY_LIMIT)
        return;
    time.timeHigh += static_cast<uint32_t>(dayDelta);
    std::memcpy(record, &time, sizeof(time));
}

int32_t DayNumberOf1997() {
    return gdate_dmytoday(1997, 1, 1);
}
int32_t DayNumberOf1980() {
    return gdate_dmytoday(1980, 1, 1);
}

}  // namespace capture
