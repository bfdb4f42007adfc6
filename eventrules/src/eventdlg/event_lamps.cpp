#include "eventrules/eventdlg/condition_rules.h"

namespace tw::eventdlg {

bool FilterLampLit(const FilterSettings& filter) {
    DecodedFilter decoded;
    FilDecode(&decoded, &filter);
    return CheckFiltering(&decoded) == 1;
}

EventLamps LampsOf(const EventInfo& info) {
    EventLamps lamps;
    lamps.traffic = events::TrfEvtCheck(&info) == 1;
    lamps.error = events::ErrEvtCheck(info.errorItems) == 1;
    lamps.filter = FilterLampLit(info.filter);
    lamps.time = events::TimEvtCheck(&info.timeItems) == 1;
    return lamps;
}

}  // namespace tw::eventdlg
