#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace core {

constexpr uint32_t SEND_MAX_INTERVAL = 99999;  // milliseconds
constexpr uint32_t SEND_MAX_COUNT = 999999999;
constexpr int MSG_INVALID_DATA = 1102;
constexpr int MSG_TRANSMISSION_ERROR = 301;

struct SendSettings {
    uint32_t intervalMs = 1;
    uint32_t count = 1;  // 0: Infinite
};

// The interval edit (0 to 99999 ms) and, in Counter mode, the counter edit (1 to 999,999,999)
// as Start reads them; an empty or out-of-range field is warning 1102.
std::variant<SendSettings, int> ReadSendSettings(const std::string& interval, bool counterMode,
                                                 const std::string& counter);

// A count as the panel shows it: "%lu" with thousands commas.
std::string SendCountText(uint32_t count);

}  // namespace core
