#pragma once

#include "eventcore/event_info.h"
#include "tw/export.h"

// The event record exports; each forwards to the operation of the same name in eventcore.
TW_EXTERN_C_BEGIN
TW_API void EventInfoClear(EventInfo* info);
TW_API void TrfEvtClear(EventInfo* info);
TW_API void ErrEvtClear(CountEventItem* errorItems);
TW_API void TimEvtClear(EventTimeItems* timeItems);

TW_API int EventInfoCheck(const EventInfo* info);
TW_API int TrfEvtCheck(const EventInfo* info);
TW_API int ErrEvtCheck(const CountEventItem* errorItems);
TW_API int TimEvtCheck(const EventTimeItems* timeItems);

TW_API void SumEvtCheck(EventInfo* info, const NetworkStatistics* stats);

TW_EXTERN_C_END
