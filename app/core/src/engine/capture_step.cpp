#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <optional>

#include "adapter_lease.h"
#include "core/engine/capture_engine.h"
#include "core/engine/conditions.h"
#include "core/engine/counters.h"
#include "framebytes/reader.h"
#include "netutil/filter_match.h"
#include "protodec/classifier.h"
#include "time_value.h"
#include "worker_thread.h"

namespace core {
namespace {

constexpr uint32_t kHeader = DRIVER_RECORD_HEADER_SIZE;
// Frames shorter than both addresses are counted but belong to no station.
constexpr uint32_t kAddressedLength = 12;

// An address of 4 or 16 bytes that is all zero, read a word at a time.
template <size_t N>
bool IsZero(const uint8_t (&bytes)[N]) {
    static_assert(N % 4 == 0);
    uint32_t any = 0;
    for (size_t i = 0; i < N; i += 4) {
        uint32_t word;
        std::memcpy(&word, bytes + i, 4);
        any |= word;
    }
    return any == 0;
}

// The clock is read again after this many frames of one pass: a pass reads frames that are
// already waiting, so they are at most a few hundred microseconds apart.
constexpr int kFramesPerClockRead = 64;

// The longest a quiet capture thread sleeps on its adapter before it reads again: an adapter
// that goes away may say nothing, and the idle count only grows while the thread loops.
constexpr win::DWORD kQuietWaitMilliseconds = 100;

// Entries the reserve keeps made ahead of a capture to memory: enough for the frames of a
// burst until the thread comes round to take more.
constexpr uint64_t kSpareEntriesAhead = 1024;

// While another thread holds the global lock and the adapter has nothing more, the capture
// thread waits this long for the lock before it looks at the adapter again.
constexpr std::chrono::microseconds kLockPoll{200};
// Staged frames handled in one hold of the lock: a backlog goes in steps, reads between them.
constexpr size_t kHoldFrames = 128;

bool IsUnset(const TimeFields& time) {
    return time.year == 0;
}

// Storage of at least `needed` bytes, keeping what is there when it is large enough.
bool Reserve(std::unique_ptr<uint8_t[]>& storage, uint32_t& capacity, uint32_t needed) {
    if (storage && capacity >= needed)
        return true;
    const uint32_t size = std::max<uint32_t>(needed, 64);
    storage.reset(new (std::nothrow) uint8_t[size]);
    capacity = storage ? size : 0;
    return storage != nullptr;
}

bool FillEntry(PacketEntry& entry, const uint8_t* record, uint32_t recordLength,
               const PacketCheckInfo& info) {
    const uint32_t length = recordLength - kHeader;
    if (!entry.info)
        entry.info.reset(new (std::nothrow) PacketCheckInfo);
    if (!entry.info || !Reserve(entry.frame, entry.frameCapacity, length))
        return false;
    *entry.info = info;
    tw::FrameView view(record, recordLength);
    entry.time = {view.le32(0).value_or(0), view.le32(4).value_or(0)};
    entry.length = length;
    std::memcpy(entry.frame.get(), record + kHeader, length);
    return true;
}

bool FillPreTrigger(PreTriggerEntry& entry, const uint8_t* record, uint32_t recordLength,
                    const PacketCheckInfo& info) {
    if (!entry.info)
        entry.info.reset(new (std::nothrow) PacketCheckInfo);
    if (!entry.info || !Reserve(entry.record, entry.recordCapacity, recordLength))
        return false;
    *entry.info = info;
    entry.recordLength = recordLength;
    std::memcpy(entry.record.get(), record, recordLength);
    return true;
}

}  // namespace

int CaptureEngine::CaptureStep() {
    AdapterLease lease(*this);
    return CapturePass(lease).frames;
}

CaptureEngine::PassProgress CaptureEngine::CapturePass(const AdapterLease& lease) {
    quietPass_ = false;
    PassProgress pass;
    if (!lease.handle() || !m_CaptureLib.m_pfnDriverReadAdapter) {
        pass.ended = true;
        return pass;
    }
    framesSinceClock_ = 0;
    for (bool firstRun = true;; firstRun = false) {
        const bool open = pass.more && pass.frames < CAPTURE_FRAMES_PER_PASS;
        if (!pass.ended && (open || pass.polling) && staging_.HasRoom()) {
            const int limit =
                open ? std::min(kRunFrames, CAPTURE_FRAMES_PER_PASS - pass.frames) : kRunFrames;
            const bool idle = ReadRun(lease.handle(), limit, pass);
            quietPass_ = quietPass_ || (firstRun && idle && pass.frames == 0);
        }
        pass.polling = false;
        if (staging_.empty() && !pass.readSucceeded)
            break;
        const bool reading =
            !pass.ended && pass.more && pass.frames < CAPTURE_FRAMES_PER_PASS && staging_.HasRoom();
        const LockWait wait = reading                             ? LockWait::Try
                              : !pass.ended && staging_.HasRoom() ? LockWait::Poll
                                                                  : LockWait::Block;
        const HoldOutcome outcome = HandleStaged(lease, wait, pass);
        if (outcome == HoldOutcome::Fatal) {
            pass.fatal = pass.ended = true;
            break;
        }
        // The lock is still taken and the adapter has nothing more: look at it again.
        pass.polling = outcome == HoldOutcome::Busy && wait == LockWait::Poll;
    }
    // What this pass wrote reaches the disk now, not when the buffer fills.
    m_HdWriter.FlushHdRecords();
    return pass;
}

// Reads up to `limit` frames into the staging and classifies them, without the lock; true when
// a read found nothing pending.
bool CaptureEngine::ReadRun(AdapterHandleBlock* handle, int limit, PassProgress& pass) {
    const DriverReadAdapterProc read = m_CaptureLib.m_pfnDriverReadAdapter;
    for (int count = 0; count < limit && staging_.HasRoom(); ++count) {
        uint8_t* record = staging_.Slot();
        uint32_t got = 0;
        // A failed read, or a record too short for its time stamp or longer than the buffer.
        if (read(handle, record, CAPTURE_READ_BUFFER_SIZE, &got) != 1 ||
            (got != 0 && (got < kHeader || got > CAPTURE_READ_BUFFER_SIZE))) {
            pass.more = false;
            pass.ended = true;
            return false;
        }
        pass.readSucceeded = true;
        if (got == 0) {
            pass.more = false;
            return true;
        }
        CaptureStaging::Frame& frame = staging_.Keep(got);
        const uint32_t length = got - kHeader;
        frame.addressed = length >= kAddressedLength;
        frame.info = PacketCheckInfo{};
        CheckPacket(record + kHeader, static_cast<int>(length), &frame.info);
        if (framesSinceClock_++ % kFramesPerClockRead == 0)
            passNow_ = NowTimeValue();
        frame.now = passNow_;
        ++pass.frames;
    }
    pass.more = true;
    return false;
}

bool CaptureEngine::TakeGlobalLock(LockWait wait) {
    switch (wait) {
        case LockWait::Try:
            return m_csCapture.try_lock();
        case LockWait::Poll:
            return m_csCapture.try_lock_for(kLockPoll);
        case LockWait::Block:
            break;
    }
    m_csCapture.lock();
    return true;
}

// The oldest staged frames in the order they were read, in one hold of the lock; the stations
// that hold made are announced after it.
CaptureEngine::HoldOutcome CaptureEngine::HandleStaged(const AdapterLease& lease, LockWait wait,
                                                       PassProgress& pass) {
    if (!TakeGlobalLock(wait))
        return HoldOutcome::Busy;
    StationId announce = 0;
    {
        win::CriticalSectionLock lock(m_csCapture, std::adopt_lock);
        if (std::exchange(pass.readSucceeded, false)) {
            m_nIdleReads = 0;
            uncountedLoops_ = 0;
        }
        HandOverSpareEntries();
        const size_t count = std::min(staging_.size(), kHoldFrames);
        // The stations of the frames ahead are fetched into the cache while this one is handled.
        PrefetchStations(0, count, false);
        PrefetchStations(1, count, false);
        PrefetchStations(0, count, true);
        for (size_t i = 0; i < count; ++i) {
            PrefetchStations(i + 2, count, false);
            PrefetchStations(i + 1, count, true);
            CaptureStaging::Frame& frame = staging_.at(i);
            if (!HandleFrame(staging_.RecordOf(frame), frame)) {
                staging_.Clear();
                return HoldOutcome::Fatal;
            }
        }
        staging_.Drop(count);
        // A close of the adapter has begun: leave the handle to it once the staged frames are in.
        if (!lease.StillCurrent())
            pass.ended = true;
        announce = std::exchange(stationToAnnounce_, 0);
    }
    AnnounceStation(announce);
    return HoldOutcome::Handled;
}

void CaptureEngine::PrefetchStations(size_t index, size_t count, bool records) {
    if (index >= count || !staging_.at(index).addressed)
        return;
    const uint8_t* frame = staging_.RecordOf(staging_.at(index)) + kHeader;
    for (const uint8_t* mac : {frame, frame + 6}) {
        if (records)
            m_StationList.PrefetchRecord(mac);
        else
            m_StationList.PrefetchSlot(mac);
    }
}

const TimeFields& CaptureEngine::FieldsOf(int64_t second) {
    if (second != fieldsSecond_) {
        TimeCnv(static_cast<time_t>(second), &fields_);
        fieldsSecond_ = second;
    }
    return fields_;
}

bool CaptureEngine::HandleFrame(const uint8_t* record, CaptureStaging::Frame& run) {
    const uint8_t* frame = record + kHeader;
    const uint32_t length = run.recordLength - kHeader;
    PacketCheckInfo& info = run.info;
    const int64_t now = run.now;
    StampIntervalItems(EVENT_INTERVAL_RECEIVE, static_cast<uint32_t>(now));

    StationRecord* dst = nullptr;
    StationRecord* src = nullptr;
    if (run.addressed) {
        int isNew = 0;
        dst = AddStation(frame, isNew);
        src = dst ? AddStation(frame + 6, isNew) : nullptr;
        if (!src)
            return false;
        UpdateStations(dst, src, info, now);
    }
    CountPacket(m_Stats, frame, length, info, dst, src);

    CheckStartFilter(frame, length, info);
    CheckEventFilter(frame, length, info);
    CheckFrameCounts();

    PacketCheckInfo* kept = RouteFrame(record, run.recordLength, info, static_cast<uint32_t>(now));

    CheckFrameStopCounts();
    if (kept) {
        CheckStopFilter(frame, length, *kept);
        if (m_bStopTriggered == 1) {
            m_bStopTriggered = 0;
            kept->markFlag = 1;
        }
    }
    previousState_ = m_nCaptureState.load();
    return !m_bFatalError;
}

void CaptureEngine::UpdateStations(StationRecord* dst, StationRecord* src,
                                   const PacketCheckInfo& info, int64_t now) {
    const TimeFields& fields = FieldsOf(now);
    if (IsUnset(src->txStart))
        src->txStart = fields;
    src->lastTx = fields;
    if (IsUnset(dst->rxStart))
        dst->rxStart = fields;
    dst->lastRx = fields;
    if (info.protocolCode != PROTO_IP && info.protocolCode != PROTO_IPV6)
        return;
    if (IsZero(src->ipv4) && !IsZero(info.srcIp))
        std::memcpy(src->ipv4, info.srcIp, sizeof src->ipv4);
    if (IsZero(src->ipv6) && !IsZero(info.srcIp6))
        std::memcpy(src->ipv6, info.srcIp6, sizeof src->ipv6);
}

PacketCheckInfo* CaptureEngine::RouteFrame(const uint8_t* record, uint32_t recordLength,
                                           PacketCheckInfo& info, uint32_t now) {
    const uint8_t* frame = record + kHeader;
    const uint32_t length = recordLength - kHeader;
    const int state = m_nCaptureState.load();
    if (state == CAPTURE_WAIT_TRIGGER) {
        PreTriggerEntry* entry = StorePreTriggerPacket(record, recordLength, info);
        return entry ? entry->info.get() : nullptr;
    }
    if (state != CAPTURE_RUNNING && state != CAPTURE_POST_TRIGGER)
        return nullptr;

    bool mark = false;
    if (m_bStartTriggered == 1) {
        FlushPreTrigger();
        m_bStartTriggered = 0;
        mark = true;
    }
    if (state != previousState_)
        ResetSinceStartCounts();
    BumpCounter(m_Rates.receivedPacketsSinceStart);
    AddCounter<uint64_t>(m_Rates.receivedBytesSinceStart, length);

    PacketCheckInfo* kept = nullptr;
    const bool keep = m_Settings.PacketNum != 0 &&
                      (!captureFilter_.active || CheckFilter(&captureFilter_.decoded, frame,
                                                             static_cast<int>(length), &info) == 1);
    if (keep) {
        bool captured = false;
        if (m_HdWriter.IsHdCapture()) {
            m_HdWriter.WriteHdRecord(record, recordLength);
            captured = true;
        } else if (PacketEntry* entry = StoreCapturedPacket(record, recordLength, info)) {
            kept = entry->info.get();
            if (mark)
                kept->markFlag = 1;
            captured = true;
        }
        if (captured) {
            BumpCounter(m_Rates.capturedPacketsSinceStart);
            AddCounter<uint64_t>(m_Rates.capturedBytesSinceStart, length);
            StampIntervalItems(EVENT_INTERVAL_CAPTURE, now);
        }
    }
    if (state == CAPTURE_POST_TRIGGER) {
        --m_nPostTriggerCount;
        if (win::HWND view = m_hCaptureView.load(); m_nPostTriggerCount <= 0 && view) {
            Post(view, WM_STOP_TRIGGER, 0, 0);
            m_nCaptureState = CAPTURE_IDLE;
        }
    }
    return kept;
}

PacketEntry* CaptureEngine::StoreCapturedPacket(const uint8_t* record, uint32_t recordLength,
                                                const PacketCheckInfo& info) {
    std::unique_ptr<PacketEntry> entry;
    if (m_Stats.capturedFrames >= m_Settings.PacketNum) {
        if (m_hDirectDecodeView.load())
            return nullptr;
        // Entries may have been taken out (direct decoding, a hand-over): reuse only what is there.
        if (!m_CaptureList.empty()) {
            entry = std::move(m_CaptureList.front());
            m_CaptureList.pop_front();
        }
    }
    if (!entry)
        entry = spareEntries_.Take();
    if (!entry)
        entry.reset(new (std::nothrow) PacketEntry);
    if (!entry || !FillEntry(*entry, record, recordLength, info)) {
        m_bFatalError = 1;
        return nullptr;
    }
    try {
        m_CaptureList.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        m_bFatalError = 1;
        return nullptr;
    }
    BumpCounter(m_Stats.capturedFrames);
    AddCounter<uint64_t>(m_Stats.capturedBytes, recordLength - kHeader);
    return m_CaptureList.back().get();
}

PreTriggerEntry* CaptureEngine::StorePreTriggerPacket(const uint8_t* record, uint32_t recordLength,
                                                      const PacketCheckInfo& info) {
    if (m_nPreTriggerCount <= 0)
        return nullptr;
    std::unique_ptr<PreTriggerEntry> entry;
    while (m_PreTriggerList.size() >= static_cast<size_t>(m_nPreTriggerCount)) {
        entry = std::move(m_PreTriggerList.front());
        m_PreTriggerList.pop_front();
    }
    if (!entry)
        entry.reset(new (std::nothrow) PreTriggerEntry);
    if (!entry || !FillPreTrigger(*entry, record, recordLength, info)) {
        m_bFatalError = 1;
        return nullptr;
    }
    try {
        m_PreTriggerList.push_back(std::move(entry));
    } catch (const std::bad_alloc&) {
        m_bFatalError = 1;
        return nullptr;
    }
    return m_PreTriggerList.back().get();
}

// The lock is not waited for: while another thread holds it, the reserve is asked next time.
bool CaptureEngine::TopUpSpareEntries() {
    if (!m_csCapture.try_lock())
        return false;
    win::CriticalSectionLock lock(m_csCapture, std::adopt_lock);
    HandOverSpareEntries();
    // Only the frames stored before the buffer is full take new entries.
    const uint64_t held = m_Stats.capturedFrames + spareEntries_.size();
    uint64_t wanted = 0;
    if (m_nCaptureState != CAPTURE_IDLE && !m_HdWriter.IsHdCapture() && held < m_Settings.PacketNum)
        wanted = std::min<uint64_t>(kSpareEntriesAhead, m_Settings.PacketNum - held);
    reserve_.AskEntries(wanted, CAPTURE_READ_BUFFER_SIZE - kHeader);
    return wanted != 0;
}

void CaptureEngine::HandOverSpareEntries() {
    SpareEntries::Entries made = reserve_.TakeEntries();
    if (!made.empty())
        spareEntries_.Add(std::move(made));
}

size_t CaptureEngine::SpareEntryCount() const {
    win::CriticalSectionLock lock(m_csCapture);
    return spareEntries_.size();
}

void CaptureEngine::FlushPreTrigger() {
    while (!m_PreTriggerList.empty()) {
        std::unique_ptr<PreTriggerEntry> entry = std::move(m_PreTriggerList.front());
        m_PreTriggerList.pop_front();
        if (m_HdWriter.IsHdCapture())
            m_HdWriter.WriteHdRecord(entry->record.get(), entry->recordLength);
        else
            StoreCapturedPacket(entry->record.get(), entry->recordLength, *entry->info);
    }
}

// With the thread's lease: a close waits at most this long, and only a close of an adapter that
// still answers its reads (the watchdog closes one whose reads fail, which has no lease).
int CaptureEngine::WaitOnAdapter(const AdapterLease& lease) {
    const DriverWaitAdapterProc wait = m_CaptureLib.m_pfnDriverWaitAdapter;
    if (!wait || !lease.handle())
        return DRIVER_WAIT_CANNOT_TELL;
    return wait(lease.handle(), m_evStopCapture.get(), kQuietWaitMilliseconds);
}

// The loop's count for the watchdog and the fatal flag. While another thread holds the lock the
// loop is counted at the next hold instead: a successful read makes the count 0 in any case.
bool CaptureEngine::CountCaptureLoop() {
    if (!m_csCapture.try_lock()) {
        ++uncountedLoops_;
        return true;
    }
    win::CriticalSectionLock lock(m_csCapture, std::adopt_lock);
    if (m_bFatalError)
        return false;
    m_nIdleReads += 1 + std::exchange(uncountedLoops_, 0);
    return true;
}

void CaptureEngine::CaptureThread() {
    bool woken = false;  // the last wait ended because the adapter had input
    // Kept from pass to pass while the adapter answers, so that the thread never waits for the
    // lock between passes; a pass lets go of it when a read fails or it meets a close.
    std::optional<AdapterLease> lease;
    for (;;) {
        if (!CountCaptureLoop())
            break;
        if (!lease)
            lease.emplace(*this);
        const PassProgress pass = CapturePass(*lease);
        if (pass.fatal)
            break;
        if (pass.ended)
            lease.reset();
        // A full pass leaves more pending: look at the stop event without sleeping.
        const bool full = pass.frames >= CAPTURE_FRAMES_PER_PASS;
        const bool toppedUp = !full && TopUpSpareEntries();
        // A quiet wire is waited on until a frame comes, at most a while; a pass that read frames
        // or failed, a wake that brought nothing and the making of spare entries keep the
        // one-millisecond rhythm.
        const bool quiet = quietPass_ && !woken && !toppedUp && lease.has_value();
        const int answer = quiet ? WaitOnAdapter(*lease) : DRIVER_WAIT_CANNOT_TELL;
        woken = answer == DRIVER_WAIT_INPUT;
        if (answer == DRIVER_WAIT_EVENT) {
            PauseBeforeEnd();
            break;
        }
        if (answer == DRIVER_WAIT_CANNOT_TELL && WorkerStopped(m_evStopCapture.get(), full ? 0 : 1))
            break;
    }
    captureRunning_ = false;
}

void CaptureEngine::StartCaptureThread() {
    StartWorker(captureThread_, "tw-capture", m_evStopCapture.get(), captureRunning_,
                [this] { CaptureThread(); });
}

void CaptureEngine::StopCaptureThread() {
    StopWorker(captureThread_, m_evStopCapture.get());
}

}  // namespace core
