#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/capture_file.h"
#include "core/file_message.h"

namespace core {

// HD capture: the file (or chain of slices) that kept packets are written to instead of the
// memory capture buffer. The capture thread calls WriteHdRecord and FlushHdRecords; the
// user-interface thread creates, ends and deletes the files. One lock serialises the two, so
// the end record is written only after the write in progress has finished, and a write after
// the end finds the file closed.
//
// Each record is counted (CountFn) as it is written, so that a stop trigger on the captured
// counts sees the frame that reaches it; its bytes are buffered and reach the file in batches.
// A failed write takes back the count of every record the file does not hold, so the statistics
// never count a packet that a full disk lost; it closes the file, ends the disk capture and
// calls FailureFn; EndHdCaptureFile shows the message.
class HdCaptureWriter {
  public:
    // Frames and frame bytes to add to the captured counters: one record as it is written, or a
    // negative amount for written records that a failed write lost. The receiver counts them in
    // the statistics under the global lock; it is never called with the writer's lock held.
    using CountFn = std::function<void(int64_t frames, int64_t bytes)>;
    // Called once, on the writing thread, when a write failure has ended the disk capture; the
    // receiver posts the stop of the capture and shows nothing.
    using FailureFn = std::function<void(FileMessage)>;

    explicit HdCaptureWriter(CountFn count = {}, FailureFn failure = {});
    ~HdCaptureWriter();
    HdCaptureWriter(const HdCaptureWriter&) = delete;
    HdCaptureWriter& operator=(const HdCaptureWriter&) = delete;

    // The panel's HD Capture choice: the file the user chose; slice names start again at 0.
    void ArmHdCapture(const std::string& path);

    // Creates the file at the armed path when a capture starts. 0: the capture must not start
    // (error 202/203 shown). 1: it may start; IsHdCapture tells whether it goes to disk (a
    // failure while writing the header shows 101/201/203 and falls back to memory).
    int CreateHdCaptureFile(uint32_t hdSliceNum, uint32_t hdCyclic);

    // One kept packet: a DriverPacketRecord of `recordLength` bytes (8 + frame length).
    void WriteHdRecord(const void* record, uint32_t recordLength);
    // Writes what is buffered, so that a quiet capture is on disk soon; the capture pass calls it
    // when it ends. Costs one flag test while no file is open.
    void FlushHdRecords();
    // Turns the path into the name of the next slice that does not exist yet. 1/0.
    int MakeSliceFileName();

    // The stop: waits for a write in progress, writes the end record, closes the file, and
    // returns once the count of every record written has been delivered. Shows a write failure of
    // this capture, and returns it. Called without the global lock (the counting takes it).
    FileMessage EndHdCaptureFile();
    // Deletes every file of this capture (Cancel, or a failed start).
    void DeleteHdCaptureFiles();
    // The hand-over: the path becomes the first file of the capture, the names are forgotten.
    std::string TakeFirstHdFileName();

    bool IsHdCapture() const { return m_bHdCapture.load(std::memory_order_acquire) != 0; }
    void SetHdCapture(bool on) { m_bHdCapture.store(on ? 1 : 0, std::memory_order_release); }
    bool IsHdFileOpen() const { return m_bHdFileOpen.load(std::memory_order_acquire) != 0; }

    std::string HdPath() const;
    std::vector<std::string> HdFileNames() const;
    uint32_t SliceCounter() const;
    uint64_t HdSliceBytes() const;
    RingFileHeader RingHeader() const;
    FileMessage WriteFailure() const;

  private:
    struct Impl;  // the open file and the write buffer
    struct Outcome;

    bool ClaimDelivery(const Outcome& outcome);
    void FinishCall(Outcome& outcome, bool claimed);
    int MakeSliceFileNameLocked();
    void AppendSliced(const uint8_t* header, const uint8_t* frame, uint32_t length,
                      Outcome& outcome);
    void AppendToSlot(const uint8_t* header, const uint8_t* frame, uint32_t length,
                      Outcome& outcome);
    void AdvanceRing();
    bool WriteRingHeader(Outcome& outcome);
    // A cyclic file also gets the mark in the slot after the newest record, unless `markNext`
    // is false (the end record was the last slot written).
    bool Flush(Outcome& outcome, bool markNext = true);
    void CloseSlice(Outcome& outcome);
    bool OpenNextSlice(Outcome& outcome);
    void Fail(FileMessage message, Outcome& outcome);
    void DeleteFilesLocked();

    CountFn count_;
    FailureFn failure_;

    mutable std::mutex m_csHdFile;  // guards everything below
    std::atomic<int> m_bHdCapture{0};
    std::atomic<int> m_bHdFileOpen{0};
    std::string m_szHdPath;
    std::vector<std::string> m_HdFileNames;
    uint64_t m_nHdSliceBytes = 0;
    uint32_t m_nSliceCounter = 0;
    RingFileHeader m_RingHeader{};

    uint32_t sliceLimit_ = 0;
    bool cyclic_ = false;
    std::unique_ptr<Impl> impl_;
    FileMessage writeFailure_;
    int deliveries_ = 0;  // counts and failures handed out but not yet delivered
    std::condition_variable delivered_;
};

}  // namespace core
