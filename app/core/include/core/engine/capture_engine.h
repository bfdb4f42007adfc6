#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/engine/capture_library.h"
#include "core/engine/capture_staging.h"
#include "core/engine/engine_types.h"
#include "core/engine/event_log.h"
#include "core/engine/message_poster.h"
#include "core/engine/network_counters.h"
#include "core/engine/spare_entries.h"
#include "core/engine/stations.h"
#include "core/engine/statistics.h"
#include "core/engine/traffic_history.h"
#include "core/hd_capture.h"
#include "core/settings.h"
#include "core/settings/app_ports.h"
#include "eventcore/event_info.h"
#include "netutil/filter_settings.h"
#include "win/handle.h"
#include "win/sync.h"
#include "win/thread_safety.h"
#include "win/time.h"

namespace core {

class QuendleCore;

// The three event-information records the engine tests.
enum EventRecordId : int {
    EVENT_CONFIG = 0,   // conditions that write the event log
    START_TRIGGER = 1,  // the capture panel's start trigger
    STOP_TRIGGER = 2,   // and its stop trigger
};

// Which trigger flag a time trigger raises.
enum class TriggerFlag { Start, Stop };

// Frames one capture pass reads at most (more only while another thread holds the global lock),
// and the buffer one driver read fills.
constexpr int CAPTURE_FRAMES_PER_PASS = 10000;
constexpr uint32_t CAPTURE_READ_BUFFER_SIZE = 1600;
// What the capture thread reads ahead at most while another thread holds the global lock.
constexpr size_t CAPTURE_STAGING_FRAMES = 16384;
constexpr size_t CAPTURE_STAGING_BYTES = size_t{4} << 20;
// What one hold of the global lock reads at most for a window: stations copied, and ports of
// each port table summed.
constexpr size_t STATION_SLICE = 256;
constexpr uint32_t PORT_SLICE = 8192;
// Capture-thread loops without a successful read after which the watchdog closes the adapter.
constexpr int ADAPTER_IDLE_LIMIT = 300;

// The capture engine: the shared capture state of the application object and the threads that
// work on it. Windows reach it from the user-interface thread, through its operations only: the
// data are private, and only the start-up code, which owns the engine, fills them directly.
//
// Locking: m_csCapture (the global lock, taken from outside through GlobalLock) guards every member
// marked GUARDED_BY below; members marked "atomic" may also be read without it. Routines marked
// REQUIRES run with the lock held, those marked EXCLUDES take it themselves; clang's thread-safety
// analysis (the tsa preset) checks both. The analysis knows no re-entrance, so code that holds the
// lock calls the REQUIRES form of a routine (ReplaceCaptureFilter, not SetCaptureFilter). The one
// re-entry it cannot see: the HD writer's count callback (CountHdRecords) comes with the lock held
// for every record the pass writes (routed or moved from the pre-trigger list), and without it when
// a failed write of a pass's flush or of the stop takes counts back. Counters of m_Stats and
// m_Rates are changed only under the lock, with indivisible stores; windows read them through the
// snapshot methods, or one counter at a time through the ForSingleLoads views. An accessor that
// hands out guarded data by reference is REQUIRES. m_EventLog has its own lock; no thread holds
// both.
class CaptureEngine {
    // The 1-MiB statistics block lives on the heap; m_Stats names it.
    std::unique_ptr<NetworkStatistics> stats_ = std::make_unique<NetworkStatistics>();
    // The global lock, re-entrant; declared before what it guards, so that it outlives it.
    mutable win::CriticalSection m_csCapture;

  public:
    explicit CaptureEngine(MessagePoster* poster = nullptr);
    // Stops every thread the engine started.
    ~CaptureEngine();
    CaptureEngine(const CaptureEngine&) = delete;
    CaptureEngine& operator=(const CaptureEngine&) = delete;

    // The global lock, for a caller that reads or changes several guarded things in one hold
    // through the REQUIRES operations below.
    win::CriticalSection& GlobalLock() const RETURN_CAPABILITY(m_csCapture) { return m_csCapture; }

    // --- Start-up state: the library and the adapters ------------------------------------------

    // Bound at start-up, before any thread runs; its procedures are called from any thread.
    const CaptureLibrary& CaptureLib() const { return m_CaptureLib; }
    // Binds the capture library of this system (BindCaptureLibrary); 1 when bound.
    int BindLibrary() { return BindCaptureLibrary(m_CaptureLib, m_nOsKind); }
    // Test seam, for tests and benchmarks only: the library, to put a stand-in for a procedure.
    CaptureLibrary& CaptureLibTestSeam() { return m_CaptureLib; }
    // The adapters found at start-up, in the driver's order; the list does not change after.
    const std::vector<std::unique_ptr<AdapterRecord>>& Adapters() const { return m_AdapterList; }
    void AddAdapter(std::unique_ptr<AdapterRecord> adapter) {
        m_AdapterList.push_back(std::move(adapter));
    }
    // The capture adapter's index in that list.
    int AdapterIndex() const { return m_nAdapterIndex; }
    void SelectAdapter(int index) { m_nAdapterIndex = index; }
    uint32_t DriverMajor() const { return m_nDriverMajor; }
    uint32_t DriverMinor() const { return m_nDriverMinor; }

    // The HD writer and the event log, each behind its own lock.
    HdCaptureWriter& HdWriter() { return m_HdWriter; }
    const HdCaptureWriter& HdWriter() const { return m_HdWriter; }
    EventLog& Log() { return m_EventLog; }
    const EventLog& Log() const { return m_EventLog; }

    // --- Settings, state and triggers ---------------------------------------------------------

    // The settings record, read in a hold of the lock (CopySettings copies it).
    const SystemSettings& Settings() const REQUIRES(m_csCapture) { return m_Settings; }
    // Changes fields of the settings record in one hold of the lock.
    template <typename Change>
    void ChangeSettings(Change&& change) EXCLUDES(m_csCapture) {
        win::CriticalSectionLock lock(m_csCapture);
        change(m_Settings);
    }

    // One of the CAPTURE_ states: read from any thread, changed with the lock held.
    int CaptureState() const { return m_nCaptureState.load(); }
    void SetCaptureState(int state) REQUIRES(m_csCapture) { m_nCaptureState.store(state); }
    // Raised when the start (stop) trigger fires; a capture that begins lowers them.
    int StartTriggered() const REQUIRES(m_csCapture) { return m_bStartTriggered; }
    int StopTriggered() const REQUIRES(m_csCapture) { return m_bStopTriggered; }
    void ClearStartTriggered() REQUIRES(m_csCapture) { m_bStartTriggered = 0; }
    void ClearStopTriggered() REQUIRES(m_csCapture) { m_bStopTriggered = 0; }
    // Packets still to keep before the start trigger (Start) or after the stop trigger (Stop).
    int TriggerCount(TriggerFlag which) const REQUIRES(m_csCapture) {
        return which == TriggerFlag::Start ? m_nPreTriggerCount : m_nPostTriggerCount;
    }
    void SetTriggerCount(TriggerFlag which, int count) REQUIRES(m_csCapture) {
        (which == TriggerFlag::Start ? m_nPreTriggerCount : m_nPostTriggerCount) = count;
    }
    // The fatal flag (HasFatalError): memory ran short, or no adapter is left.
    void RaiseFatalError() EXCLUDES(m_csCapture) {
        win::CriticalSectionLock lock(m_csCapture);
        m_bFatalError = 1;
    }
    // Capture-thread loops without a successful read, which the watchdog counts against
    // ADAPTER_IDLE_LIMIT.
    int IdleReads() const REQUIRES(m_csCapture) { return m_nIdleReads; }
    // Test seam, for tests and benchmarks only: the count the watchdog finds next.
    void SetIdleReadsForTest(int reads) REQUIRES(m_csCapture) { m_nIdleReads = reads; }
    // Raised by the frame timer when the HD capture's disk runs short; from any thread.
    int DiskLow() const { return m_bDiskLow.load(); }
    void SetDiskLow(int low) { m_bDiskLow.store(low); }
    // What the next new decoder document takes (NEW_DOC_); user-interface thread only.
    int NewDocMode() const { return m_nNewDocMode; }
    void SetNewDocMode(int mode) { m_nNewDocMode = mode; }
    // The mode for the document being made; the next one is empty again.
    int TakeNewDocMode() { return std::exchange(m_nNewDocMode, NEW_DOC_EMPTY); }
    // Start-up, in seconds since 1970 and on the monotonic clock.
    int64_t StartTime() const { return m_timeStart; }
    std::chrono::steady_clock::time_point SteadyStart() const { return m_steadyStart; }
    // The application-port ranges; user-interface thread only.
    const AppPortTable& AppPorts() const { return m_pAppPortTable; }
    void SetAppPorts(const AppPortTable& table) { m_pAppPortTable = table; }

    // --- The lists and counters, read with the lock held ----------------------------------------

    const NetworkStatistics& Stats() const REQUIRES(m_csCapture) { return m_Stats; }
    // Single counters of m_Stats and m_Rates, each read indivisibly (LoadCounter) without the
    // lock; counters that must agree come from a snapshot.
    const NetworkStatistics& StatsForSingleLoads() const NO_THREAD_SAFETY_ANALYSIS {
        return m_Stats;
    }
    const TrafficRates& RatesForSingleLoads() const NO_THREAD_SAFETY_ANALYSIS { return m_Rates; }
    const TrafficRates& Rates() const REQUIRES(m_csCapture) { return m_Rates; }
    const win::SYSTEMTIME& TickTime() const REQUIRES(m_csCapture) { return m_TickTime; }
    const CTrafficHistory& TodayHistory() const REQUIRES(m_csCapture) { return m_TodayHistory; }
    const PacketList& CapturedPackets() const REQUIRES(m_csCapture) { return m_CaptureList; }
    const PreTriggerList& PreTriggerPackets() const REQUIRES(m_csCapture) {
        return m_PreTriggerList;
    }
    const StationList& Stations() const REQUIRES(m_csCapture) { return m_StationList; }
    // Whether the capture buffer holds a packet.
    bool HasCapturedPackets() const EXCLUDES(m_csCapture);
    // Test seam, for tests and benchmarks only: the same, writable, to set a case up.
    NetworkStatistics& StatsForTest() REQUIRES(m_csCapture) { return m_Stats; }
    TrafficRates& RatesForTest() REQUIRES(m_csCapture) { return m_Rates; }
    CTrafficHistory& TodayHistoryForTest() REQUIRES(m_csCapture) { return m_TodayHistory; }
    PacketList& CaptureListForTest() REQUIRES(m_csCapture) { return m_CaptureList; }

    // --- Windows the threads post to -----------------------------------------------------------

    // Each is null while its window is closed; the windows set themselves. From any thread.
    win::HWND CaptureView() const { return m_hCaptureView.load(); }
    void SetCaptureView(win::HWND view) { m_hCaptureView.store(view); }
    // Empties the slot only while it still names `view`: a newer panel may have taken it.
    void ReleaseCaptureView(win::HWND view) {
        m_hCaptureView.compare_exchange_strong(view, nullptr);
    }
    win::HWND EventView() const { return m_hEventView.load(); }
    void SetEventView(win::HWND view) { m_hEventView.store(view); }
    win::HWND StationView() const { return m_hStationView.load(); }
    void SetStationView(win::HWND view) {
        m_hStationView.store(view);
        stationNoticePending_.store(false);
    }
    // New stations are announced to the Station Information view by one WM_STATION_ADD at a
    // time: until the view says it has taken it (before it looks for the new stations), the
    // notice covers every station added after it as well.
    void TakeStationNotice() { stationNoticePending_.store(false); }
    // The decoder list that decodes the capture directly; null while none does.
    win::HWND DirectDecodeView() const { return m_hDirectDecodeView.load(); }
    void SetDirectDecodeView(win::HWND view) { m_hDirectDecodeView.store(view); }

    // --- Adapters and lists --------------------------------------------------------------------

    // The current adapter, or null (which also raises the fatal flag when the list is empty).
    AdapterRecord* GetCurrentAdapter() EXCLUDES(m_csCapture);
    // Empties the capture buffer and the pre-trigger list; the captured counters become 0, and
    // the "Current Value" thresholds armed on them drop by as much.
    void ClearCaptureBuffers() EXCLUDES(m_csCapture);
    void EmptyCaptureBuffers() REQUIRES(m_csCapture);
    void ClearStationList() EXCLUDES(m_csCapture);
    // The whole capture buffer, for a new decoder document; the buffer is empty afterwards.
    PacketList TakeCapturedPackets() EXCLUDES(m_csCapture);
    // The oldest packet of the capture buffer (direct decoding), or null when it is empty.
    std::unique_ptr<PacketEntry> TakeOldestCapturedPacket() EXCLUDES(m_csCapture);

    StationRecord* FindStation(const uint8_t mac[6]) EXCLUDES(m_csCapture);
    // Tells the Station Information view of a new station (after the lock is let go); null (and
    // the fatal flag) when memory is short.
    StationRecord* FindOrAddStation(const uint8_t mac[6], int& isNew) EXCLUDES(m_csCapture);
    // Copies of the stations with an id of at least `firstId`, at most `maxCount` of them, in
    // list order. Each slice of STATION_SLICE is copied in a hold of the lock of its own, so that
    // no record is read while the capture thread writes it and no hold grows with the list; the
    // next slice starts after the last id copied, so a station added meanwhile is copied once,
    // in its place. The memory is had outside the lock.
    std::vector<StationCopy> SnapshotStations(StationId firstId, size_t maxCount) const
        EXCLUDES(m_csCapture);
    // One such slice: copies of the stations from `firstId` on, as many as `out` holds, in one
    // hold of the lock; the count copied (fewer than fit: the list ended).
    size_t CopyStationSlice(StationId firstId, std::span<StationCopy> out) const
        EXCLUDES(m_csCapture);
    // The number of stations and the id the next one will get.
    StationListExtent ReadStationExtent() const EXCLUDES(m_csCapture);

    // The watchdog of the main frame's timer: reopens a closed adapter, closes one whose reads
    // have failed for more than ADAPTER_IDLE_LIMIT loops. A close waits until no capture or
    // statistics call uses the handle. The driver log of a reopened adapter continues the counts
    // of the open it replaces. Not with the global lock held.
    void AdapterWatchdog() EXCLUDES(m_csCapture);
    // Shut-down: closes the current adapter in the same way.
    void CloseCurrentAdapter() EXCLUDES(m_csCapture);
    // Whether the current adapter's last open failed at its first use: the driver opened it, but
    // it cannot receive (no right to its sockets, a receive buffer refused). An open whose first
    // use works clears it.
    bool AdapterUnusable() const EXCLUDES(m_csCapture);
    // True once for each run of such failures, for the one window that tells the person.
    bool TakeAdapterUnusableNotice() EXCLUDES(m_csCapture);
    // Whether the named adapter can be captured on: it opens and its first use works. The
    // current adapter, open, can; without a bound library nothing is looked at. The two older
    // families' drivers hold one adapter at a time: for another one the current adapter is closed
    // for the look and opened again after it.
    bool CanCaptureOn(const char* name) EXCLUDES(m_csCapture);
    // Sends one frame on the current adapter, holding it as the capture thread does: 1 when the
    // driver took it, 0 when it failed or no adapter is open. From any thread.
    int WriteCurrentAdapter(const uint8_t* frame, uint32_t length) EXCLUDES(m_csCapture);

    // --- Capture filter and event records ------------------------------------------------------

    void SetCaptureFilter(const FilterSettings& filter) EXCLUDES(m_csCapture);
    void ReplaceCaptureFilter(const FilterSettings& filter) REQUIRES(m_csCapture);
    FilterSettings GetCaptureFilter() const EXCLUDES(m_csCapture);
    void StoreEventInfo(EventRecordId which, const EventInfo& info) EXCLUDES(m_csCapture);
    void ReplaceEventInfo(EventRecordId which, const EventInfo& info) REQUIRES(m_csCapture);
    EventInfo CopyEventInfo(EventRecordId which) const EXCLUDES(m_csCapture);
    void ClearEventInfo(EventRecordId which) EXCLUDES(m_csCapture);

    // --- Reading the counters ------------------------------------------------------------------

    void SnapshotStatistics(NetworkStatistics& out) const EXCLUDES(m_csCapture);
    // Every counter but the two port tables, taken together under the lock.
    NetworkCounters SnapshotNetworkCounters() const EXCLUDES(m_csCapture);
    // The per-port counts of each record's range (SumPortRanges), a slice of ports a hold of
    // the lock.
    void SumAppPortCounts(std::span<const AppPortEntry> records, std::span<uint64_t> counts) const
        EXCLUDES(m_csCapture);
    // Both of the above; the counters in the last hold, so that no sum is newer than they.
    NetworkCounters SnapshotNetworkCounters(std::span<const AppPortEntry> records,
                                            std::span<uint64_t> counts) const EXCLUDES(m_csCapture);
    TrafficRates ReadRates() const EXCLUDES(m_csCapture);
    // The four since-start counts of m_Rates become 0 (a capture stops).
    void ZeroSinceStartCounts() EXCLUDES(m_csCapture);
    void ResetSinceStartCounts() REQUIRES(m_csCapture);
    // A copy of the settings record, and the copy-back of an edited one.
    SystemSettings CopySettings() const EXCLUDES(m_csCapture);
    void StoreSettings(const SystemSettings& settings) EXCLUDES(m_csCapture);
    bool HasFatalError() const EXCLUDES(m_csCapture);

    // --- Capture thread (one pass, and the thread around it) -----------------------------------

    // One capture pass of at most CAPTURE_FRAMES_PER_PASS frames; returns the frames read. It
    // reads without the global lock and takes the lock for each run of frames read; while
    // another thread holds it, the pass goes on reading into its staging and waits for the lock
    // only once that is full or the adapter is being closed. Frames are handled in read order,
    // and every frame read is handled before the pass ends.
    int CaptureStep() EXCLUDES(m_csCapture);
    // Takes the entries the reserve made for capturing to memory and asks it for those the
    // buffer will still need, so that a burst finds them made; the thread calls it after a pass
    // that left nothing pending. True when it asked for some.
    bool TopUpSpareEntries() EXCLUDES(m_csCapture);
    size_t SpareEntryCount() const EXCLUDES(m_csCapture);
    // Returns once the reserve has made what the capture thread last asked it for.
    void WaitForReserveForTest() { reserve_.WaitUntilReadyForTest(); }
    void StartCaptureThread() EXCLUDES(m_csCapture);
    void StopCaptureThread() EXCLUDES(m_csCapture);
    bool IsCaptureThreadRunning() const { return captureRunning_.load(); }

    // --- Statistics thread ---------------------------------------------------------------------

    void ReadDriverLog() EXCLUDES(m_csCapture);
    // Starts the per-second measurement: the previous step is now.
    void BeginRates() EXCLUDES(m_csCapture);
    // One step: rates, today's history, per-second and interval conditions.
    void UpdateRates() EXCLUDES(m_csCapture);
    void StartStatisticsThread() EXCLUDES(m_csCapture);
    // Stops the thread and writes today's day log.
    void StopStatisticsThread() EXCLUDES(m_csCapture);
    bool IsStatisticsThreadRunning() const { return statisticsRunning_.load(); }

    // --- Event logger --------------------------------------------------------------------------

    // Starts the logger thread; 0 when it cannot start (events are then lost).
    int StartEventLogger() EXCLUDES(m_csCapture);
    void StopEventLogger() EXCLUDES(m_csCapture);
    bool IsEventLoggerRunning() const { return loggerThread_.joinable(); }
    // Queues an event for the logger; lost while no logger runs.
    void PostEvent(int32_t kind, int32_t code);
    // Without the logger thread (tests): opens its queue, and handles what is queued.
    void OpenLoggerQueue();
    size_t PumpLoggerMessages();
    // The logger's one-second step: the date condition, then the merged events into the log.
    void LoggerTick() EXCLUDES(m_csCapture);

    // --- Time triggers -------------------------------------------------------------------------

    // Waits in a thread of its own for the date, then raises the flag and posts `message` to the
    // capture view. A time trigger of the same kind that still waits is ended first.
    void StartTimeTrigger(TriggerFlag which, const DateEventItem& date, win::UINT message)
        EXCLUDES(m_csCapture);
    void StopTimeTrigger(TriggerFlag which) EXCLUDES(m_csCapture);

    // --- Conditions (each takes the global lock) -------------------------------------------------

    void CheckRateItem(int item, uint32_t measured) EXCLUDES(m_csCapture);
    void CheckCountItem(int item, std::optional<uint64_t> measured) EXCLUDES(m_csCapture);
    void CheckErrorItem(int item, std::optional<uint64_t> measured) EXCLUDES(m_csCapture);
    void CheckStopCountItem(int item, std::optional<uint64_t> measured) EXCLUDES(m_csCapture);
    void CheckStopErrorItem(int item, std::optional<uint64_t> measured) EXCLUDES(m_csCapture);
    void CheckIntervalItems() EXCLUDES(m_csCapture);

    // Where the threads post their messages; null when nothing listens.
    MessagePoster* GetPoster() const { return poster_; }

  private:
    // The start-up code binds the library, lists the adapters and reads the files into place.
    friend class QuendleCore;

    // --- Shared state ---------------------------------------------------------------------------

    CaptureLibrary m_CaptureLib;  // bound at start-up, before any thread runs
    int m_nOsKind = OS_OTHER;
    std::vector<std::unique_ptr<AdapterRecord>> m_AdapterList;  // built at start-up
    int m_nAdapterIndex = 0;
    uint32_t m_nDriverMajor = 0;
    uint32_t m_nDriverMinor = 0;

    SystemSettings m_Settings GUARDED_BY(m_csCapture);  // lock (the System Settings copy-back)

    std::atomic<int> m_nCaptureState{CAPTURE_IDLE};       // atomic, changed under the lock
    int m_bStartTriggered GUARDED_BY(m_csCapture) = 0;    // lock
    int m_bStopTriggered GUARDED_BY(m_csCapture) = 0;     // lock
    int m_nPreTriggerCount GUARDED_BY(m_csCapture) = 0;   // lock
    int m_nPostTriggerCount GUARDED_BY(m_csCapture) = 0;  // lock
    int m_bFatalError GUARDED_BY(m_csCapture) = 0;        // lock
    int m_nIdleReads GUARDED_BY(m_csCapture) = 0;         // lock
    std::atomic<int> m_bDiskLow{0};
    int m_nNewDocMode = NEW_DOC_EMPTY;  // user-interface thread only
    int64_t m_timeStart = 0;            // start-up, seconds since 1970
    // Start-up, on the monotonic clock: a clock set back never makes the run time negative.
    const std::chrono::steady_clock::time_point m_steadyStart = std::chrono::steady_clock::now();
    // The application-port ranges: the defaults until start-up reads the file; user-interface
    // thread only.
    AppPortTable m_pAppPortTable = DefaultAppPortTable();

    NetworkStatistics& m_Stats GUARDED_BY(m_csCapture);       // lock; single counters atomic
    TrafficRates m_Rates GUARDED_BY(m_csCapture){};           // lock; single counters atomic
    win::SYSTEMTIME m_TickTime GUARDED_BY(m_csCapture){};     // lock
    CTrafficHistory m_TodayHistory GUARDED_BY(m_csCapture);   // lock
    PacketList m_CaptureList GUARDED_BY(m_csCapture);         // lock
    PreTriggerList m_PreTriggerList GUARDED_BY(m_csCapture);  // lock
    // Memory made ahead for the capture thread (station blocks, buffer entries); its own lock.
    CaptureReserve reserve_;
    StationList m_StationList GUARDED_BY(m_csCapture){reserve_};  // lock
    EventLog m_EventLog;                                          // its own lock
    HdCaptureWriter m_HdWriter;  // its own lock; IsHdCapture is m_bHdCapture

    // Windows that the threads post to; null while closed. Set by the windows themselves.
    std::atomic<win::HWND> m_hCaptureView{nullptr};
    std::atomic<win::HWND> m_hEventView{nullptr};
    std::atomic<win::HWND> m_hStationView{nullptr};
    std::atomic<win::HWND> m_hDirectDecodeView{nullptr};

    struct FilterCondition {
        DecodedFilter decoded{};
        bool active = false;  // the filter sets some criterion
    };
    struct TimeTriggerSlot {
        win::UniqueHandle stop;
        std::thread thread;
    };
    struct TimeTriggerBlock {
        win::HWND window;
        win::HANDLE stopEvent;
        DateEventItem date;
        win::UINT message;
        TriggerFlag flag;
    };
    class AdapterLease;

    // Capture pass.
    struct PassProgress {
        int frames = 0;              // read in this pass
        bool more = true;            // each read of the last run found a frame
        bool ended = false;          // a read failed or the adapter is being closed: no more reads
        bool readSucceeded = false;  // since the last hold: the watchdog's count goes to 0
        bool polling = false;        // the lock was busy and the adapter had no more: look again
        bool fatal = false;          // memory ran short: the thread ends
    };
    enum class LockWait { Try, Poll, Block };
    enum class HoldOutcome { Handled, Busy, Fatal };
    static constexpr int kRunFrames = 32;
    PassProgress CapturePass(const AdapterLease& lease) EXCLUDES(m_csCapture);
    bool ReadRun(AdapterHandleBlock* handle, int limit, PassProgress& pass);
    bool TakeGlobalLock(LockWait wait) TRY_ACQUIRE(true, m_csCapture) NO_THREAD_SAFETY_ANALYSIS;
    HoldOutcome HandleStaged(const AdapterLease& lease, LockWait wait, PassProgress& pass)
        EXCLUDES(m_csCapture);
    // One of the DRIVER_WAIT_ answers for the current adapter.
    int WaitOnAdapter(const AdapterLease& lease) EXCLUDES(m_csCapture);
    bool HandleFrame(const uint8_t* record, CaptureStaging::Frame& run) REQUIRES(m_csCapture);
    void PrefetchStations(size_t index, size_t count, bool records) REQUIRES(m_csCapture);
    PacketCheckInfo* RouteFrame(const uint8_t* record, uint32_t recordLength, PacketCheckInfo& info,
                                uint32_t now) REQUIRES(m_csCapture);
    PacketEntry* StoreCapturedPacket(const uint8_t* record, uint32_t recordLength,
                                     const PacketCheckInfo& info) REQUIRES(m_csCapture);
    PreTriggerEntry* StorePreTriggerPacket(const uint8_t* record, uint32_t recordLength,
                                           const PacketCheckInfo& info) REQUIRES(m_csCapture);
    void FlushPreTrigger() REQUIRES(m_csCapture);
    void UpdateStations(StationRecord* dst, StationRecord* src, const PacketCheckInfo& info,
                        int64_t now) REQUIRES(m_csCapture);
    const TimeFields& FieldsOf(int64_t second);
    StationRecord* AddStation(const uint8_t mac[6], int& isNew) REQUIRES(m_csCapture);
    // Posts WM_STATION_ADD for the newest station `id` (0: none) unless a notice is pending;
    // never with the lock held, so that the capture thread never waits on the windows' locks
    // while it holds the one every thread needs.
    void AnnounceStation(StationId id) EXCLUDES(m_csCapture);
    bool CountCaptureLoop() EXCLUDES(m_csCapture);
    void HandOverSpareEntries() REQUIRES(m_csCapture);
    void CaptureThread() EXCLUDES(m_csCapture);
    // GetCurrentAdapter in a hold of the lock the caller has.
    AdapterRecord* CurrentAdapter() REQUIRES(m_csCapture);

    // Conditions, with the lock held.
    void CheckStartAndConfigCount(CountEventItem& start, CountEventItem& config,
                                  std::optional<uint64_t> measured) REQUIRES(m_csCapture);
    void CheckStopCount(CountEventItem& stop, std::optional<uint64_t> measured)
        REQUIRES(m_csCapture);
    void CheckFrameCounts() REQUIRES(m_csCapture);
    void CheckFrameStopCounts() REQUIRES(m_csCapture);
    void FireStartTrigger() REQUIRES(m_csCapture);
    void FireStopTrigger() REQUIRES(m_csCapture);
    void CheckStartFilter(const uint8_t* frame, uint32_t length, const PacketCheckInfo& info)
        REQUIRES(m_csCapture);
    void CheckEventFilter(const uint8_t* frame, uint32_t length, const PacketCheckInfo& info)
        REQUIRES(m_csCapture);
    void CheckStopFilter(const uint8_t* frame, uint32_t length, const PacketCheckInfo& info)
        REQUIRES(m_csCapture);
    void StampIntervalItems(int which, uint32_t now) REQUIRES(m_csCapture);
    void CountHdRecords(int64_t frames, int64_t bytes) EXCLUDES(m_csCapture);

    // Statistics thread.
    void StatisticsThread() EXCLUDES(m_csCapture);
    void SaveDayLog(const TimeFields& day) EXCLUDES(m_csCapture);
    const CTrafficHistory& HistoryOfStatisticsThread() const NO_THREAD_SAFETY_ANALYSIS;

    // Event logger.
    void EventLoggerThread() EXCLUDES(m_csCapture);
    void HandleLoggerMessage(const LoggerMessage& message);

    void TimeTriggerThread(std::unique_ptr<TimeTriggerBlock> block) EXCLUDES(m_csCapture);
    void Post(win::HWND window, win::UINT message, MessageWParam wParam, MessageLParam lParam);
    void CloseAdapter(AdapterRecord& adapter, win::CriticalSectionLock& lock) REQUIRES(m_csCapture);
    void RereadAdapterInfo(AdapterRecord& adapter) REQUIRES(m_csCapture);
    void CarryDriverLogCounts(const DriverLog& first) REQUIRES(m_csCapture);
    // How an open for capture went.
    enum class AdapterOpen { Opened, NotOpened, Unusable };
    // DriverOpenAdapter, then the adapter's first use, a look at its log (into `first`): a
    // driver that makes its sockets only when they are used fails there. A handle whose first
    // use failed is closed again.
    AdapterHandleBlock* OpenForCapture(const char* name, DriverLog& first, AdapterOpen& outcome)
        REQUIRES(m_csCapture);
    // How the current adapter's open went, for AdapterUnusable.
    void NoteAdapterOpen(AdapterOpen outcome) REQUIRES(m_csCapture);
    // The watchdog's open of the current adapter, whose counts go on from the open it replaces.
    void ReopenAdapter(AdapterRecord& adapter) REQUIRES(m_csCapture);

    MessagePoster* poster_;
    std::unique_ptr<FilterSettings> m_pCaptureFilter GUARDED_BY(m_csCapture);  // lock
    FilterCondition captureFilter_ GUARDED_BY(m_csCapture);                    // lock
    EventInfo events_[3] GUARDED_BY(m_csCapture);                              // lock
    FilterCondition eventFilters_[3] GUARDED_BY(m_csCapture);                  // lock
    bool countsArmed_[3] GUARDED_BY(
        m_csCapture) = {};  // lock: the record may hold a set cumulative or error item
    uint32_t stampedSecond_[EVENT_INTERVAL_ITEMS] GUARDED_BY(
        m_csCapture) = {};  // lock: the interval items' last stamp

    // Users of the current adapter's handle; a close waits until there are none.
    int adapterUsers_ GUARDED_BY(m_csCapture) = 0;             // lock
    bool adapterUnusable_ GUARDED_BY(m_csCapture) = false;     // lock: see AdapterUnusable
    bool unusableTold_ GUARDED_BY(m_csCapture) = false;        // lock: its notice was taken
    DriverLogBase driverLogBase_ GUARDED_BY(m_csCapture);      // lock: what the log counts add to
    SpareEntries spareEntries_ GUARDED_BY(m_csCapture);        // lock
    StationId stationToAnnounce_ GUARDED_BY(m_csCapture) = 0;  // lock: newest not yet announced
    std::atomic<bool> stationNoticePending_{false};
    std::condition_variable_any adapterIdle_;

    // Capture thread only.
    CaptureStaging staging_{CAPTURE_STAGING_FRAMES, CAPTURE_STAGING_BYTES,
                            CAPTURE_READ_BUFFER_SIZE};
    int previousState_ = CAPTURE_IDLE;
    int64_t fieldsSecond_ = -1;
    int64_t passNow_ = 0;
    int framesSinceClock_ = 0;
    int uncountedLoops_ = 0;  // loops not yet in m_nIdleReads: the lock was busy
    bool quietPass_ = false;  // the last pass's first read found nothing
    TimeFields fields_{};

    // Statistics thread only.
    RateSnapshot rateSnapshot_;
    std::chrono::milliseconds previousStep_{0};
    TimeFields historyDay_{};

    // Event logger thread only (and tests while it does not run).
    EventQueue loggerQueue_;
    std::vector<EventLogRecord> pendingEvents_;

    win::UniqueHandle m_evStopCapture;
    win::UniqueHandle m_evStopStatistics;
    std::thread captureThread_;
    std::thread statisticsThread_;
    std::thread loggerThread_;
    std::atomic<bool> captureRunning_{false};
    std::atomic<bool> statisticsRunning_{false};
    TimeTriggerSlot timeTriggers_[2];
};

}  // namespace core
