#pragma once

#include <chrono>

#include "tw/export.h"

// The one source of "now" for the whole program: wall-clock time for dates and time stamps and a
// steady count for tick intervals. Tests install their own clock to set the date and time.
// Waits and sleeps run on real time whatever clock is installed.
namespace win {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;
    // Time since the system started (what GetTickCount counts).
    virtual std::chrono::milliseconds sinceBoot() const = 0;
};

// The clock in use: the system's unless one was installed.
TW_API const Clock& GetClock();
// Installs a process-wide clock (nullptr: back to the system's); returns the one it replaces.
// The installed clock must outlive its use.
TW_API const Clock* SetClock(const Clock* clock);

}  // namespace win
