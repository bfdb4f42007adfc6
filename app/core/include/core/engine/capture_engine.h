#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/engine/capture_library.h"
#include "core/engine/engine_types.h"
#include "core/engine/event_log.h"
#include "core/engine/message_poster.h"
#include "core/engine/network_counters.h"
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
#include "win/time.h"

namespace core {

// The three event-information records the engine tests.
enum EventRecordId : int {
    EVENT_CONFIG = 0,   // conditions that write the event log
    START_TRIGGER = 1,  // the capture panel's start trigger
    STOP_TRIGGER = 2,   // and its stop trigger
};

// Which trigger flag a time trigger raises.
enum class TriggerFlag { Start, Stop };

// Frames one capture pass reads at most, and the buffer one driver read fills.
constexpr int CAPTURE_FRAMES_PER_PASS = 10000;
constexpr uint32_t CAPTURE_READ_BUFFER_SIZE = 1600;
// Capture-thread loops without a successful read after which the watchdog closes the adapter.
constexpr int ADAPTER_IDLE_LIMIT = 300;

// The capture engine: the shared capture state of the application object and the threads that
// work on it. Windows reach it from the user-interface thread.
//
// Locking: m_csCapture (the global lock) guards every member marked "lock" below; members marked
// "atomic" may also be read without it. Counters of m_Stats and m_Rates are changed only under
// the lock, with indivisible stores, so a window may read a single counter without the lock (see
// counters.h) and takes the lock to read several consistently. m_EventLog has its own lock; no
// thread holds both.
class CaptureEngine {
    // The 1-MiB statistics block lives on the heap; m_Stats names it.
    std::unique_ptr<NetworkStatistics> stats_ = std::make_unique<NetworkStatistics>();

  public:
    explicit CaptureEngine(MessagePoster* poster = nullptr);
    // Stops every thread the engine started.
    ~CaptureEngine();
    CaptureEngine(const CaptureEngine&) = delete;
    CaptureEngine& operator=(const CaptureEngine&) = delete;

    // --- Shared state ---------------------------------------------------------------------------

    CaptureLibrary m_CaptureLib;  // bound at start-up, before any thread runs
    int m_nOsKind = OS_OTHER;
    SystemSettings m_Settings;  // lock (the System Settings copy-back)
    std::vector<std::unique_ptr<AdapterRecord>> m_AdapterList;  // built at start-up
    int m_nAdapterIndex = 0;
    uint32_t m_nDriverMajor = 0;
    uint32_t m_nDriverMinor = 0;

    mutable win::CriticalSection m_csCapture;  // the global lock, re-entrant

    std::atomic<int> m_nCaptureState{CAPTURE_IDLE};  // atomic, changed under the lock
    int m_bStartTriggered = 0;                       // lock
    int m_bStopTriggered = 0;                        // lock
    int m_nPreTriggerCount = 0;                      // lock
    int m_nPostTriggerCount = 0;                     // lock
    int m_bFatalError = 0;                           // lock
    int m_nIdleReads = 0;                            // lock
    std::atomic<int> m_bDiskLow{0};
    int m_nNewDocMode = NEW_DOC_EMPTY;  // user-interface thread only
    int64_t m_timeStart = 0;            // start-up, seconds since 1970
    // Start-up, on the monotonic clock: a clock set back never makes the run time negative.
    const std::chrono::steady_clock::time_point m_steadyStart = std::chrono::steady_clock::now();
    // The application-port ranges: the defaults until start-up reads the file; user-interface
    // thread only.
    AppPortTable m_pAppPortTable = DefaultAppPortTable();

    NetworkStatistics& m_Stats;       // lock; single counters atomic
    TrafficRates m_Rates{};           // lock; single counters atomic
    win::SYSTEMTIME m_TickTime{};     // lock
    CTrafficHistory m_TodayHistory;   // lock
    PacketList m_CaptureList;         // lock
    PreTriggerList m_PreTriggerList;  // lock
    StationList m_StationList;        // lock
    EventLog m_EventLog;              // its own lock
    HdCaptureWriter m_HdWriter;       // its own lock; IsHdCapture is m_bHdCapture

    // Windows that the threads post to; null while closed. Set by the windows themselves.
    std::atomic<win::HWND> m_hCaptureView{nullptr};
    std::atomic<win::HWND> m_hEventView{nullptr};
    std::atomic<win::HWND> m_hStationView{nullptr};
    std::atomic<win::HWND> m_hDirectDecodeView{nullptr};

    // --- Adapters and lists --------------------------------------------------------------------

    // The current adapter, or null (which also raises the fatal flag when the list is empty).
    AdapterRecord* GetCurrentAdapter();
    // Empties the capture buffer and the pre-trigger list; the captured counters become 0.
    void ClearCaptureBuffers();
    void ClearStationList();
    // The whole capture buffer, for a new decoder document; the buffer is empty afterwards.
    PacketList TakeCapturedPackets();
    // The oldest packet of the capture buffer (direct decoding), or null when it is empty.
    std::unique_ptr<PacketEntry> TakeOldestCapturedPacket();

    StationRecord* FindStation(const uint8_t mac[6]);
    // Tells the Station Information view of a new station; null (and the fatal flag) when
    // memory is short.
    StationRecord* FindOrAddStation(const uint8_t mac[6], int& isNew);
    // Copies of the stations with an id of at least `firstId`, at most `maxCount` of them, in
    // list order, taken under the lock so that no record is read while the capture thread
    // writes it. A window takes the list in chunks to keep each hold short.
    std::vector<StationCopy> SnapshotStations(StationId firstId, size_t maxCount) const;
    // The number of stations and the id the next one will get.
    StationListExtent ReadStationExtent() const;

    // The watchdog of the main frame's timer: reopens a closed adapter, closes one whose reads
    // have failed for more than ADAPTER_IDLE_LIMIT loops. A close waits until no capture or
    // statistics call uses the handle. Not with the global lock held.
    void AdapterWatchdog();
    // Shut-down: closes the current adapter in the same way.
    void CloseCurrentAdapter();
    // Sends one frame on the current adapter, holding it as the capture thread does: 1 when the
    // driver took it, 0 when it failed or no adapter is open. From any thread.
    int WriteCurrentAdapter(const uint8_t* frame, uint32_t length);

    // --- Capture filter and event records ------------------------------------------------------

    void SetCaptureFilter(const FilterSettings& filter);
    FilterSettings GetCaptureFilter() const;
    void StoreEventInfo(EventRecordId which, const EventInfo& info);
    EventInfo CopyEventInfo(EventRecordId which) const;
    void ClearEventInfo(EventRecordId which);

    // --- Reading the counters ------------------------------------------------------------------

    void SnapshotStatistics(NetworkStatistics& out) const;
    // Every counter but the two port tables, taken together under the lock.
    NetworkCounters SnapshotNetworkCounters() const;
    // The per-port counts of each record's range (SumPortRanges), under the lock.
    void SumAppPortCounts(std::span<const AppPortEntry> records, std::span<uint64_t> counts) const;
    TrafficRates ReadRates() const;
    // The four since-start counts of m_Rates become 0 (a capture stops).
    void ZeroSinceStartCounts();
    bool HasFatalError() const;

    // --- Capture thread (one pass, and the thread around it) -----------------------------------

    // One capture pass of at most CAPTURE_FRAMES_PER_PASS frames; returns the frames read.
    int CaptureStep();
    void StartCaptureThread();
    void StopCaptureThread();
    bool IsCaptureThreadRunning() const { return captureRunning_.load(); }

    // --- Statistics thread ---------------------------------------------------------------------

    void ReadDriverLog();
    // Starts the per-second measurement: the previous step is now.
    void BeginRates();
    // One step: rates, today's history, per-second and interval conditions.
    void UpdateRates();
    void StartStatisticsThread();
    // Stops the thread and writes today's day log.
    void StopStatisticsThread();
    bool IsStatisticsThreadRunning() const { return statisticsRunning_.load(); }

    // --- Event logger --------------------------------------------------------------------------

    // Starts the logger thread; 0 when it cannot start (events are then lost).
    int StartEventLogger();
    void StopEventLogger();
    bool IsEventLoggerRunning() const { return loggerThread_.joinable(); }
    // Queues an event for the logger; lost while no logger runs.
    void PostEvent(int32_t kind, int32_t code);
    // Without the logger thread (tests): opens its queue, and handles what is queued.
    void OpenLoggerQueue();
    size_t PumpLoggerMessages();
    // The logger's one-second step: the date condition, then the merged events into the log.
    void LoggerTick();

    // --- Time triggers -------------------------------------------------------------------------

    // Waits in a thread of its own for the date, then raises the flag and posts `message` to the
    // capture view. A time trigger of the same kind that still waits is ended first.
    void StartTimeTrigger(TriggerFlag which, const DateEventItem& date, win::UINT message);
    void StopTimeTrigger(TriggerFlag which);

    // --- Conditions (each takes the global lock) -------------------------------------------------

    void CheckRateItem(int item, uint32_t measured);
    void CheckCountItem(int item, std::optional<uint64_t> measured);
    void CheckErrorItem(int item, std::optional<uint64_t> measured);
    void CheckStopCountItem(int item, std::optional<uint64_t> measured);
    void CheckStopErrorItem(int item, std::optional<uint64_t> measured);
    void CheckIntervalItems();

    // Where the threads post their messages; null when nothing listens.
    MessagePoster* GetPoster() const { return poster_; }

  private:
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
    bool HandleFrame(const AdapterLease& lease, uint32_t recordLength);
    bool PrepareSpareEntry(const uint8_t* record, uint32_t recordLength);
    PacketCheckInfo* RouteFrame(const uint8_t* record, uint32_t recordLength, uint32_t now);
    PacketEntry* StoreCapturedPacket(const uint8_t* record, uint32_t recordLength,
                                     const PacketCheckInfo& info, bool useSpare);
    PreTriggerEntry* StorePreTriggerPacket(const uint8_t* record, uint32_t recordLength,
                                           const PacketCheckInfo& info);
    void FlushPreTrigger();
    void UpdateStations(StationRecord* dst, StationRecord* src, const PacketCheckInfo& info,
                        int64_t now);
    const TimeFields& FieldsOf(int64_t second);
    StationRecord* AddStation(const uint8_t mac[6], int& isNew);
    void CaptureThread();

    // Conditions, with the lock held.
    void CheckStartAndConfigCount(CountEventItem& start, CountEventItem& config,
                                  std::optional<uint64_t> measured);
    void CheckStopCount(CountEventItem& stop, std::optional<uint64_t> measured);
    void CheckFrameCounts();
    void CheckFrameStopCounts();
    void FireStartTrigger();
    void FireStopTrigger();
    void CheckStartFilter(const uint8_t* frame, uint32_t length, const PacketCheckInfo& info);
    void CheckEventFilter(const uint8_t* frame, uint32_t length, const PacketCheckInfo& info);
    void CheckStopFilter(const uint8_t* frame, uint32_t length, const PacketCheckInfo& info);
    void StampIntervalItems(int which, uint32_t now);
    void CountHdRecords(uint64_t frames, uint64_t bytes);

    // Statistics thread.
    void StatisticsThread();
    void FeedHistory(const TimeFields& now, uint32_t packets, uint32_t bytes);
    void SaveDayLog(const TimeFields& day);

    // Event logger.
    void EventLoggerThread();
    void HandleLoggerMessage(const LoggerMessage& message);

    void TimeTriggerThread(std::unique_ptr<TimeTriggerBlock> block);
    void Post(win::HWND window, win::UINT message, MessageWParam wParam, MessageLParam lParam);
    void CloseAdapter(AdapterRecord& adapter, std::unique_lock<win::CriticalSection>& lock);

    MessagePoster* poster_;
    std::unique_ptr<FilterSettings> m_pCaptureFilter;  // lock
    FilterCondition captureFilter_;                    // lock
    EventInfo events_[3];                              // lock
    FilterCondition eventFilters_[3];                  // lock
    bool countsArmed_[3] = {};  // lock: the record may hold a set cumulative or error item
    uint32_t stampedSecond_[EVENT_INTERVAL_ITEMS] = {};  // lock: the interval items' last stamp

    // Users of the current adapter's handle; a close waits until there are none.
    int adapterUsers_ = 0;  // lock
    std::condition_variable_any adapterIdle_;

    // Capture thread only.
    std::unique_ptr<uint8_t[]> readBuffer_;
    PacketCheckInfo frameInfo_{};
    std::unique_ptr<PacketEntry> spareEntry_;  // filled before the lock, stored under it
    bool spareReady_ = false;
    int previousState_ = CAPTURE_IDLE;
    int64_t fieldsSecond_ = -1;
    int64_t passNow_ = 0;
    int framesSinceClock_ = 0;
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
