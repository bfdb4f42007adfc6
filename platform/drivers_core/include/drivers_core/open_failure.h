#pragma once

#include <cerrno>
#include <mutex>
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

// A port's sockets could not be had because this process may not open packet sockets.
constexpr OpenFailure kNoPacketSocketRight{"socket", EPERM};

// "adapter eth0: PACKET_RX_RING: Cannot allocate memory"; for kNoPacketSocketRight the line also
// names the right and how to start the program with it.
std::string OpenFailureLine(const std::string& interface, const OpenFailure& failure);

// Writes that line to standard error.
void SayOpenFailure(const std::string& interface, const OpenFailure& failure);

// The failure an adapter's ports last said: the watchdog opens a failing adapter again every
// second, and a failure that only repeats is said once.
class SaidFailure {
  public:
    void say(const std::string& interface, const OpenFailure& failure);
    // A port that worked: the next failure is said again.
    void forget();

  private:
    std::mutex mutex_;
    OpenFailure last_;
};

}  // namespace drivers
