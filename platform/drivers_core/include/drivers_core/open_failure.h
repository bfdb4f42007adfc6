#pragma once

#include <string>
#include <string_view>

// Why a port of an interface could not be opened: the step that failed and the system's error,
// said on standard error beside the message the program shows.
namespace drivers {

struct OpenFailure {
    std::string_view step;  // "socket", "PACKET_RX_RING", "bind", ...
    int error = 0;          // errno at that step

    bool operator==(const OpenFailure&) const = default;
};

// "adapter eth0: PACKET_RX_RING: Cannot allocate memory"
std::string OpenFailureLine(const std::string& interface, const OpenFailure& failure);

// Writes that line to standard error.
void SayOpenFailure(const std::string& interface, const OpenFailure& failure);

}  // namespace drivers
