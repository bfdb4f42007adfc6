#pragma once

#include <cstdint>

#include "filterrules/controls/packet_edit_model.h"
#include "netutil/filter_settings.h"
#include "tw/export.h"

// The Pattern Match page's rules, free of widgets: its part of the record and when the pattern
// may be on.
namespace tw::filterdlg {

struct PatternPart {
    int on = 0;
    uint8_t data[FILTER_PATTERN_BYTES] = {};
    AttributeMask mask = {};
};

TW_API PatternPart ReadPatternPart(const FilterSettings& settings);
TW_API void WritePatternPart(const PatternPart& part, FilterSettings& settings);

enum class PatternCheck {
    Ok,
    Empty,     // no defined digit: warning 1301
    HalfByte,  // a byte with one digit: the editor has shown warning 1102 and scrolled to it
};

// Whether the editor's content may be the pattern in force; shows the warning when not.
TW_API PatternCheck CheckPatternContent(tw::controls::PacketEditModel& editor);

}  // namespace tw::filterdlg
