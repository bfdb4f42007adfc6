#include "filterrules/filterdlg/pattern_rules.h"

#include <cstring>

#include "msgbox/msgbox.h"

namespace tw::filterdlg {
namespace {

constexpr int kNoPatternWarning = 1301;

}  // namespace

PatternPart ReadPatternPart(const FilterSettings& settings) {
    PatternPart part;
    part.on = settings.patternEnabled == 1 ? 1 : 0;
    std::memcpy(part.data, settings.patternData, sizeof part.data);
    std::memcpy(&part.mask, settings.patternMask, sizeof part.mask);
    return part;
}

void WritePatternPart(const PatternPart& part, FilterSettings& settings) {
    settings.patternEnabled = part.on != 0 ? 1 : 0;
    std::memcpy(settings.patternData, part.data, sizeof part.data);
    std::memcpy(settings.patternMask, &part.mask, sizeof part.mask);
}

PatternCheck CheckPatternContent(tw::controls::PacketEditModel& editor) {
    if (!editor.HasContent()) {
        WarningMessage(kNoPatternWarning);
        return PatternCheck::Empty;
    }
    if (!editor.CheckPairs())
        return PatternCheck::HalfByte;
    return PatternCheck::Ok;
}

}  // namespace tw::filterdlg
