#include <algorithm>
#include <cstring>

#include "core/settings.h"

namespace {

uint32_t Clamp(uint32_t value, uint32_t low, uint32_t high) {
    return std::min(std::max(value, low), high);
}

// The time column is '0' to '3' and each of the ten column switches '0' or '1'; the summary
// list treats anything but '0' as on, so that is what a stray character becomes.
void MendSummaryLayout(char (&sysEnv)[33]) {
    sysEnv[sizeof sysEnv - 1] = '\0';
    size_t length = std::strlen(sysEnv);
    for (size_t i = 0; i <= 10; ++i) {
        char c = i < length ? sysEnv[i] : '\0';
        bool allowed = i == 0 ? c >= '0' && c <= '3' : c == '0' || c == '1';
        if (!allowed)
            sysEnv[i] = '1';
    }
}

}  // namespace

void MendSettings(SystemSettings& settings) {
    settings.Adapter[sizeof settings.Adapter - 1] = '\0';
    settings.Tree[sizeof settings.Tree - 1] = '\0';
    MendSummaryLayout(settings.SysEnv);
    settings.PacketNum = Clamp(settings.PacketNum, 1, SETTINGS_MAX_COUNT);
    settings.EventNum = Clamp(settings.EventNum, 1, SETTINGS_MAX_COUNT);
    settings.HistoryNum = Clamp(settings.HistoryNum, 1, SETTINGS_MAX_COUNT);
    settings.PreCapNum = std::min(settings.PreCapNum, SETTINGS_MAX_TRIGGER);
    settings.AftCapNum = std::min(settings.AftCapNum, SETTINGS_MAX_TRIGGER);
    // The sheet stores whole megabytes; the nearest one, rounded.
    uint32_t mbytes = static_cast<uint32_t>((uint64_t{settings.HdSliceNum} + SETTINGS_MBYTE / 2) /
                                            SETTINGS_MBYTE);
    settings.HdSliceNum = Clamp(mbytes, 1, SETTINGS_MAX_HD_MBYTES) * SETTINGS_MBYTE;
    settings.HdCyclic = settings.HdCyclic ? 1 : 0;
}

void ParseWindowPlacement(const char* text, SystemSettings& settings) {
    uint32_t* fields[] = {&settings.WindowLeft, &settings.WindowTop, &settings.WindowRight,
                          &settings.WindowBottom, &settings.WindowShow};
    for (uint32_t* field : fields)
        *field = 0;
    if (!text || !*text)
        return;
    const char* p = text;
    for (size_t i = 0; i < std::size(fields); ++i) {
        // The first four pieces end at a comma, the fifth at the end of the text.
        uint64_t value = 0;
        while (*p >= '0' && *p <= '9') {
            value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(*p - '0'), UINT32_MAX);
            ++p;
        }
        *fields[i] = static_cast<uint32_t>(value);
        if (i + 1 == std::size(fields))
            break;
        while (*p && *p != ',')
            ++p;
        if (!*p)
            break;
        ++p;
    }
}
