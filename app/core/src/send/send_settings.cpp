#include "core/send/send_settings.h"

#include <cstdio>
#include <optional>

#include "core/send/send_start.h"
#include "msgbox/msgbox.h"
#include "netutil/numbers.h"
#include "tw/digits.h"

namespace core {
namespace {

// The fields take nine digits at most, each up to its own limit.
constexpr tw::DigitRules kIntervalRules{.max = SEND_MAX_INTERVAL, .maxLength = 9};
constexpr tw::DigitRules kCountRules{.max = SEND_MAX_COUNT, .maxLength = 9};

}  // namespace

std::variant<SendSettings, int> ReadSendSettings(const std::string& interval, bool counterMode,
                                                 const std::string& counter) {
    SendSettings settings;
    auto ms = tw::DigitsNumber(interval, kIntervalRules);
    if (!ms)
        return MSG_INVALID_DATA;
    settings.intervalMs = *ms;
    settings.count = 0;
    if (counterMode) {
        auto count = tw::DigitsNumber(counter, kCountRules);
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
