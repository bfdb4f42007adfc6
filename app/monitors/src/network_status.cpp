#include "monitors/network_status.h"

#include <cstdio>

#include "core/engine/statistics.h"
#include "monitors/text_cells.h"

namespace monitors {

uint64_t RunSeconds(std::chrono::steady_clock::time_point start,
                    std::chrono::steady_clock::time_point now) {
    if (now <= start)
        return 0;
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(now - start).count());
}

std::string DurationText(uint64_t seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4llu / %.2llu:%.2llu:%.2llu",
                  static_cast<unsigned long long>(seconds / 86400),
                  static_cast<unsigned long long>(seconds / 3600 % 24),
                  static_cast<unsigned long long>(seconds / 60 % 60),
                  static_cast<unsigned long long>(seconds % 60));
    return text;
}

std::string StatusValueText(uint64_t value) {
    return core::IsKept(value) ? WithCommas(value) : "0";
}

StatusTexts InitialStatusTexts() {
    return {{{{"Current Time", "00/00/0000 00:00:00"},
              {"Duration", "0000 / 00:00:00"},
              {"Total Packets", "0"},
              {"Total Bytes", "0"}}},
            {{{"CRC", "0"},
              {"Alignment", "0"},
              {"Overrun", "0"},
              {"Long Packet", "0"},
              {"Short Packet", "0"},
              {"Packet Loss", "0"}}}};
}

StatusTexts UpdateStatusStatistics(const core::NetworkCounters& c, const TimeFields& now,
                                   uint64_t runSeconds) {
    StatusTexts texts = InitialStatusTexts();
    texts.status[0].total = ViewTimeText(now);
    texts.status[1].total = DurationText(runSeconds);
    texts.status[2].total = WithCommas(c.receivedFrames);
    texts.status[3].total = WithCommas(c.receivedBytes);
    texts.errors[0].total = StatusValueText(c.crcErrors);
    texts.errors[1].total = StatusValueText(c.alignmentErrors);
    texts.errors[2].total = StatusValueText(c.overrunErrors);
    texts.errors[3].total = WithCommas(c.longFrames);
    texts.errors[4].total = WithCommas(c.shortFrames);
    texts.errors[5].total = WithCommas(c.packetLoss);
    return texts;
}

}  // namespace monitors
