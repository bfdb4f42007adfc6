#pragma once

#include <cstdint>
#include <string>

#include "core/engine/event_log.h"

namespace monitors {

// The kind's name; a kind outside 0 to 9 is named as kind 0.
const char* EventKindName(int32_t kind);
// The row's icon: the kind, or 0 for a kind outside the table.
int EventKindImage(int32_t kind);
// The first row of the table with the code, else "Undefined Event".
const char* EventName(int32_t code);

// The four column texts of a row: type, time occurred (local time), description, count.
struct EventRowTexts {
    std::string type;
    std::string time;
    std::string description;
    std::string count;
};
EventRowTexts EventRow(const core::EventLogRecord& record);

}  // namespace monitors
