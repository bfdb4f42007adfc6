#include "core/engine/capture_engine.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "adapter_lease.h"
#include "core/engine/conditions.h"
#include "core/engine/counters.h"
#include "netutil/filter_match.h"
#include "win/sync.h"

namespace core {
namespace {

// A take-back never goes below 0: the counters may have been cleared since the count.
void AddSigned(uint64_t& counter, int64_t amount) {
    const uint64_t now = LoadCounter(counter);
    const uint64_t magnitude = amount < 0 ? 0 - static_cast<uint64_t>(amount) : uint64_t(amount);
    StoreCounter(counter, amount < 0 ? now - std::min(now, magnitude) : now + magnitude);
}

void DecodeCondition(const FilterSettings& filter, DecodedFilter& decoded, bool& active) {
    FilDecode(&decoded, &filter);
    active = CheckFiltering(&decoded) == 1;
}

}  // namespace

std::unique_ptr<PacketEntry> NewPacketEntry(const PacketCheckInfo& info, PacketTime time,
                                            const uint8_t* frame, uint32_t length) {
    auto entry = std::unique_ptr<PacketEntry>(new (std::nothrow) PacketEntry);
    if (!entry)
        return nullptr;
    entry->info.reset(new (std::nothrow) PacketCheckInfo(info));
    entry->frame.reset(new (std::nothrow) uint8_t[length ? length : 1]);
    if (!entry->info || !entry->frame)
        return nullptr;
    if (length)
        std::memcpy(entry->frame.get(), frame, length);
    entry->time = time;
    entry->length = length;
    entry->frameCapacity = length;
    return entry;
}

CaptureEngine::CaptureEngine(MessagePoster* poster)
    : m_Stats(*stats_),
      m_HdWriter(
          [this](int64_t frames, int64_t bytes) { CountHdRecords(frames, bytes); },
          [this](FileMessage) { Post(m_hCaptureView.load(), WM_COMMAND, IDC_START_CAPTURE, 0); }),
      poster_(poster),
      m_pCaptureFilter(std::make_unique<FilterSettings>()) {
    ResetFilter(m_pCaptureFilter.get());
    DecodeCondition(*m_pCaptureFilter, captureFilter_.decoded, captureFilter_.active);
    for (int i = 0; i < 3; ++i)
        ClearEventInfo(static_cast<EventRecordId>(i));
    m_evStopCapture.reset(win::CreateEvent(nullptr, win::FALSE, win::FALSE, nullptr));
    m_evStopStatistics.reset(win::CreateEvent(nullptr, win::FALSE, win::FALSE, nullptr));
    for (TimeTriggerSlot& slot : timeTriggers_)
        slot.stop.reset(win::CreateEvent(nullptr, win::TRUE, win::FALSE, nullptr));
}

CaptureEngine::~CaptureEngine() {
    StopTimeTrigger(TriggerFlag::Start);
    StopTimeTrigger(TriggerFlag::Stop);
    StopCaptureThread();
    StopStatisticsThread();
    StopEventLogger();
}

void CaptureEngine::Post(win::HWND window, win::UINT message, MessageWParam wParam,
                         MessageLParam lParam) {
    if (poster_ && window)
        poster_->Post(window, message, wParam, lParam);
}

AdapterRecord* CaptureEngine::GetCurrentAdapter() {
    win::CriticalSectionLock lock(m_csCapture);
    return CurrentAdapter();
}

AdapterRecord* CaptureEngine::CurrentAdapter() {
    if (m_AdapterList.empty()) {
        m_bFatalError = 1;
        return nullptr;
    }
    if (m_nAdapterIndex < 0 || static_cast<size_t>(m_nAdapterIndex) >= m_AdapterList.size())
        return nullptr;
    return m_AdapterList[static_cast<size_t>(m_nAdapterIndex)].get();
}

void CaptureEngine::ClearCaptureBuffers() {
    win::CriticalSectionLock lock(m_csCapture);
    EmptyCaptureBuffers();
}

void CaptureEngine::EmptyCaptureBuffers() {
    // The next capture refills them without touching fresh memory.
    spareEntries_.Keep(m_CaptureList, m_Settings.PacketNum);
    m_PreTriggerList.clear();
    const uint64_t frames = LoadCounter(m_Stats.capturedFrames);
    const uint64_t bytes = LoadCounter(m_Stats.capturedBytes);
    for (EventInfo& info : events_)
        LowerCapturedThresholds(info, frames, bytes);
    StoreCounter<uint64_t>(m_Stats.capturedFrames, 0);
    StoreCounter<uint64_t>(m_Stats.capturedBytes, 0);
}

void CaptureEngine::ClearStationList() {
    win::CriticalSectionLock lock(m_csCapture);
    m_StationList.Clear();
}

PacketList CaptureEngine::TakeCapturedPackets() {
    win::CriticalSectionLock lock(m_csCapture);
    PacketList packets;
    packets.swap(m_CaptureList);
    return packets;
}

std::unique_ptr<PacketEntry> CaptureEngine::TakeOldestCapturedPacket() {
    win::CriticalSectionLock lock(m_csCapture);
    if (m_CaptureList.empty())
        return nullptr;
    std::unique_ptr<PacketEntry> entry = std::move(m_CaptureList.front());
    m_CaptureList.pop_front();
    return entry;
}

StationRecord* CaptureEngine::FindStation(const uint8_t mac[6]) {
    win::CriticalSectionLock lock(m_csCapture);
    return m_StationList.Find(mac);
}

std::vector<StationCopy> CaptureEngine::SnapshotStations(StationId firstId, size_t maxCount) const {
    const StationListExtent extent = ReadStationExtent();
    const size_t skipped = firstId > extent.firstId ? firstId - extent.firstId : 0;
    std::vector<StationCopy> out(
        std::min(maxCount, extent.count - std::min(skipped, extent.count)));
    size_t filled = 0;
    while (filled < maxCount) {
        if (filled == out.size())
            out.resize(std::min(maxCount, filled + STATION_SLICE));
        const size_t wanted = std::min(STATION_SLICE, out.size() - filled);
        const size_t copied = CopyStationSlice(firstId, std::span(out).subspan(filled, wanted));
        filled += copied;
        if (copied < wanted)
            break;
        firstId = out[filled - 1].id + 1;
    }
    out.resize(filled);
    return out;
}

size_t CaptureEngine::CopyStationSlice(StationId firstId, std::span<StationCopy> out) const {
    win::CriticalSectionLock lock(m_csCapture);
    const StationId listFirst = m_StationList.FirstId();
    return m_StationList.CopyRecords(firstId > listFirst ? firstId - listFirst : 0, out);
}

StationListExtent CaptureEngine::ReadStationExtent() const {
    win::CriticalSectionLock lock(m_csCapture);
    return {m_StationList.size(), m_StationList.FirstId()};
}

StationRecord* CaptureEngine::FindOrAddStation(const uint8_t mac[6], int& isNew) {
    StationRecord* station = nullptr;
    StationId announce = 0;
    {
        win::CriticalSectionLock lock(m_csCapture);
        station = AddStation(mac, isNew);
        announce = std::exchange(stationToAnnounce_, 0);
    }
    AnnounceStation(announce);
    return station;
}

StationRecord* CaptureEngine::AddStation(const uint8_t mac[6], int& isNew) {
    StationRecord* station = m_StationList.FindOrAdd(mac, isNew);
    if (!station) {
        m_bFatalError = 1;
        return nullptr;
    }
    if (isNew)
        stationToAnnounce_ = m_StationList.IdAt(m_StationList.size() - 1);
    return station;
}

void CaptureEngine::AnnounceStation(StationId id) {
    const win::HWND view = m_hStationView.load();
    if (id == 0 || !view || !poster_ || stationNoticePending_.exchange(true))
        return;
    if (!poster_->Post(view, WM_STATION_ADD, 0, static_cast<MessageLParam>(id)))
        stationNoticePending_.store(false);
}

void CaptureEngine::CloseAdapter(AdapterRecord& adapter, win::CriticalSectionLock& lock) {
    AdapterHandleBlock* handle = adapter.handle;
    adapter.handle = nullptr;
    // No new user can take the handle now; wait for the read or log request in progress.
    while (adapterUsers_ != 0)
        adapterIdle_.wait(lock);
    if (handle && m_CaptureLib.m_pfnDriverCloseAdapter)
        m_CaptureLib.m_pfnDriverCloseAdapter(handle);
}

// The name may now stand for another interface (re-created, another card): its address,
// description and speed are taken afresh, or kept when the driver cannot tell them.
void CaptureEngine::RereadAdapterInfo(AdapterRecord& adapter) {
    if (!m_CaptureLib.m_pfnDriverGetAdapterInfo)
        return;
    char description[sizeof adapter.description] = {};
    uint8_t mac[sizeof adapter.mac] = {};
    uint32_t linkSpeed = 0;
    if (m_CaptureLib.m_pfnDriverGetAdapterInfo(adapter.handle, description, mac, &linkSpeed) != 1)
        return;
    description[sizeof description - 1] = '\0';
    std::memcpy(adapter.description, description, sizeof description);
    std::memcpy(adapter.mac, mac, sizeof mac);
    adapter.linkSpeed = linkSpeed;
}

// Total Packets goes on counting across a reopen; the losses and errors of the new open go on
// from those of the one it replaces, so the two stay comparable. The new open's first log tells
// which counts it started again.
void CaptureEngine::CarryDriverLogCounts(const DriverLog& first) {
    driverLogBase_ = ContinueDriverLog(m_Stats, first);
}

void CaptureEngine::AdapterWatchdog() {
    AdapterRecord* adapter = GetCurrentAdapter();
    if (!adapter)
        return;
    win::CriticalSectionLock lock(m_csCapture);
    if (!adapter->handle) {
        ReopenAdapter(*adapter);
        m_nIdleReads = 0;
    } else if (m_nIdleReads > ADAPTER_IDLE_LIMIT) {
        CloseAdapter(*adapter, lock);
    }
}

void CaptureEngine::CloseCurrentAdapter() {
    AdapterRecord* adapter = GetCurrentAdapter();
    if (!adapter)
        return;
    win::CriticalSectionLock lock(m_csCapture);
    if (adapter->handle)
        CloseAdapter(*adapter, lock);
}

void CaptureEngine::SetCaptureFilter(const FilterSettings& filter) {
    win::CriticalSectionLock lock(m_csCapture);
    ReplaceCaptureFilter(filter);
}

void CaptureEngine::ReplaceCaptureFilter(const FilterSettings& filter) {
    *m_pCaptureFilter = filter;
    DecodeCondition(filter, captureFilter_.decoded, captureFilter_.active);
}

FilterSettings CaptureEngine::GetCaptureFilter() const {
    win::CriticalSectionLock lock(m_csCapture);
    return *m_pCaptureFilter;
}

void CaptureEngine::StoreEventInfo(EventRecordId which, const EventInfo& info) {
    win::CriticalSectionLock lock(m_csCapture);
    ReplaceEventInfo(which, info);
}

void CaptureEngine::ReplaceEventInfo(EventRecordId which, const EventInfo& info) {
    events_[which] = info;
    DecodeCondition(info.filter, eventFilters_[which].decoded, eventFilters_[which].active);
    bool armed = false;
    for (const CountEventItem& item : info.countItems)
        armed |= item.enabled == 1;
    for (const CountEventItem& item : info.errorItems)
        armed |= item.enabled == 1;
    countsArmed_[which] = armed;
    for (uint32_t& second : stampedSecond_)
        second = 0;
}

EventInfo CaptureEngine::CopyEventInfo(EventRecordId which) const {
    win::CriticalSectionLock lock(m_csCapture);
    return events_[which];
}

void CaptureEngine::ClearEventInfo(EventRecordId which) {
    EventInfo cleared{};
    tw::events::EventInfoClear(&cleared);
    StoreEventInfo(which, cleared);
}

void CaptureEngine::SnapshotStatistics(NetworkStatistics& out) const {
    win::CriticalSectionLock lock(m_csCapture);
    std::memcpy(&out, &m_Stats, sizeof out);
}

NetworkCounters CaptureEngine::SnapshotNetworkCounters() const {
    win::CriticalSectionLock lock(m_csCapture);
    return CopyNetworkCounters(m_Stats);
}

void CaptureEngine::SumAppPortCounts(std::span<const AppPortEntry> records,
                                     std::span<uint64_t> counts) const {
    std::fill(counts.begin(), counts.end(), 0);
    const uint32_t end = PortRangesEnd(records.first(std::min(records.size(), counts.size())));
    for (uint32_t first = 0; first < end; first += PORT_SLICE) {
        win::CriticalSectionLock lock(m_csCapture);
        AddPortRanges(m_Stats, records, counts, first, std::min(end, first + PORT_SLICE));
    }
}

NetworkCounters CaptureEngine::SnapshotNetworkCounters(std::span<const AppPortEntry> records,
                                                       std::span<uint64_t> counts) const {
    std::fill(counts.begin(), counts.end(), 0);
    const uint32_t end = PortRangesEnd(records.first(std::min(records.size(), counts.size())));
    uint32_t first = 0;
    for (; end - first > PORT_SLICE; first += PORT_SLICE) {
        win::CriticalSectionLock lock(m_csCapture);
        AddPortRanges(m_Stats, records, counts, first, first + PORT_SLICE);
    }
    // The counters after every sum: no sum is newer than the counters beside it.
    win::CriticalSectionLock lock(m_csCapture);
    AddPortRanges(m_Stats, records, counts, first, end);
    return CopyNetworkCounters(m_Stats);
}

TrafficRates CaptureEngine::ReadRates() const {
    win::CriticalSectionLock lock(m_csCapture);
    return m_Rates;
}

void CaptureEngine::ZeroSinceStartCounts() {
    win::CriticalSectionLock lock(m_csCapture);
    ResetSinceStartCounts();
}

void CaptureEngine::ResetSinceStartCounts() {
    StoreCounter<uint64_t>(m_Rates.capturedPacketsSinceStart, 0);
    StoreCounter<uint64_t>(m_Rates.capturedBytesSinceStart, 0);
    StoreCounter<uint64_t>(m_Rates.receivedPacketsSinceStart, 0);
    StoreCounter<uint64_t>(m_Rates.receivedBytesSinceStart, 0);
}

SystemSettings CaptureEngine::CopySettings() const {
    win::CriticalSectionLock lock(m_csCapture);
    return m_Settings;
}

void CaptureEngine::StoreSettings(const SystemSettings& settings) {
    win::CriticalSectionLock lock(m_csCapture);
    m_Settings = settings;
}

bool CaptureEngine::HasCapturedPackets() const {
    win::CriticalSectionLock lock(m_csCapture);
    return !m_CaptureList.empty();
}

bool CaptureEngine::HasFatalError() const {
    win::CriticalSectionLock lock(m_csCapture);
    return m_bFatalError != 0;
}

void CaptureEngine::CountHdRecords(int64_t frames, int64_t bytes) {
    win::CriticalSectionLock lock(m_csCapture);
    AddSigned(m_Stats.capturedFrames, frames);
    AddSigned(m_Stats.capturedBytes, bytes);
}

}  // namespace core
