#include "core/send/send_settings.h"

#include <cstdio>
#include <optional>

#include "core/send/send_start.h"
#include "msgbox/msgbox.h"
#include "netutil/numbers.h"

namespace core {
namespace {

std::optional<uint32_t> DigitsValue(const std::string& text, uint32_t max) {
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

}  // namespace

std::variant<SendSettings, int> ReadSendSettings(const std::string& interval, bool counterMode,
                                                 const std::string& counter) {
    SendSettings settings;
    auto ms = DigitsValue(interval, SEND_MAX_INTERVAL);
    if (!ms)
        return MSG_INVALID_DATA;
    settings.intervalMs = *ms;
    settings.count = 0;
    if (counterMode) {
        auto count = DigitsValue(counter, SEND_MAX_COUNT);
        if (!count || *count == 0)
            return MSG_INVALID_DATA;
        settings.count = *count;
    }
    return settings;
}

std::string SendCountText(uint32_t count) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%lu", static_cast<unsigned long>(count));
    char out[24] = {};
    AddComma(digits, out);
    return out[0] ? out : digits;
}

void ReportSendDone(uint32_t failed) {
    if (failed)
        ErrMessage(MSG_TRANSMISSION_ERROR);
}

}  // namespace core
