#include <filesystem>
#include <mutex>

#include "adapter_lease.h"
#include "core/engine/capture_engine.h"
#include "core/engine/counters.h"
#include "win/clock.h"
#include "win/path.h"
#include "win/time.h"
#include "worker_thread.h"

namespace core {
namespace {

constexpr win::DWORD kStepMs = 1000;

bool SameDay(const TimeFields& a, const TimeFields& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace

void CaptureEngine::ReadDriverLog() {
    AdapterLease lease(*this);
    if (!lease.handle() || !m_CaptureLib.m_pfnDriverGetLog)
        return;
    DriverLog log{};
    if (m_CaptureLib.m_pfnDriverGetLog(lease.handle(), &log) != 1)
        return;
    win::CriticalSectionLock lock(m_csCapture);
    m_nIdleReads = 0;
    StoreDriverLog(m_Stats, log, driverLogBase_);
}

void CaptureEngine::BeginRates() {
    ReadDriverLog();
    win::CriticalSectionLock lock(m_csCapture);
    rateSnapshot_ = TakeRateSnapshot(m_Stats);
    previousStep_ = win::GetClock().sinceBoot();
    TimeCnv(static_cast<time_t>(win::CurrentTime()), &historyDay_);
}

void CaptureEngine::UpdateRates() {
    win::SYSTEMTIME tick{};
    win::GetLocalTime(&tick);
    ReadDriverLog();

    // Elapsed time from the steady clock: a change of the wall clock never bends a rate.
    const std::chrono::milliseconds step = win::GetClock().sinceBoot();
    const int64_t elapsed = (step - previousStep_).count();
    TimeFields now{};
    TimeCnv(static_cast<time_t>(win::CurrentTime()), &now);
    const bool newDay = historyDay_.year != 0 && !SameDay(historyDay_, now);
    if (newDay)
        SaveDayLog(historyDay_);

    RateStep rates;
    {
        win::CriticalSectionLock lock(m_csCapture);
        m_TickTime = tick;
        const RateSnapshot current = TakeRateSnapshot(m_Stats);
        rates =
            MeasureRates(rateSnapshot_, current, elapsed > 0 ? static_cast<uint64_t>(elapsed) : 0);
        rateSnapshot_ = current;
        if (newDay)
            m_TodayHistory.ClearDay();
        m_TodayHistory.AddPackets(now, rates.receivedPacketsPerSec);
        m_TodayHistory.AddBytes(now, rates.receivedBytesPerSec);
        StoreCounter(m_Rates.receivedPacketsPerSec, rates.receivedPacketsPerSec);
        StoreCounter(m_Rates.receivedBytesPerSec, rates.receivedBytesPerSec);
        StoreCounter(m_Rates.capturedPacketsPerSec, rates.capturedPacketsPerSec);
        StoreCounter(m_Rates.capturedBytesPerSec, rates.capturedBytesPerSec);
    }
    historyDay_ = now;
    previousStep_ = step;

    CheckRateItem(0, rates.receivedPacketsPerSec);
    CheckRateItem(1, rates.receivedBytesPerSec);
    CheckRateItem(2, rates.capturedPacketsPerSec);
    CheckRateItem(3, rates.capturedBytesPerSec);
    CheckRateItem(4, rates.errorsPerSec);
    CheckRateItem(5, rates.broadcastsPerSec);
    CheckRateItem(6, rates.multicastsPerSec);
    CheckIntervalItems();
}

// The day arrays are changed only by this thread, so it reads them without the lock.
const CTrafficHistory& CaptureEngine::HistoryOfStatisticsThread() const {
    return m_TodayHistory;
}

void CaptureEngine::SaveDayLog(const TimeFields& day) {
    std::string installDir;
    {
        win::CriticalSectionLock lock(m_csCapture);
        installDir = m_Settings.InstallDir;
    }
    std::error_code error;
    if (installDir.empty() ||
        !std::filesystem::is_directory(win::NativePath(installDir) / "log", error))
        return;
    HistoryOfStatisticsThread().Save(DayLogName(day).c_str(), installDir);
}

void CaptureEngine::StatisticsThread() {
    BeginRates();
    for (;;) {
        {
            win::CriticalSectionLock lock(m_csCapture);
            if (m_bFatalError)
                break;
        }
        UpdateRates();
        if (WorkerStopped(m_evStopStatistics.get(), kStepMs))
            break;
    }
    SaveDayLog(historyDay_);
    statisticsRunning_ = false;
}

void CaptureEngine::StartStatisticsThread() {
    StartWorker(statisticsThread_, "tw-statistics", m_evStopStatistics.get(), statisticsRunning_,
                [this] { StatisticsThread(); });
}

void CaptureEngine::StopStatisticsThread() {
    StopWorker(statisticsThread_, m_evStopStatistics.get());
}

}  // namespace core
