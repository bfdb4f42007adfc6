#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/capture_file.h"

// The packet index (.tnx) beside a capture file: a header, then the u64 record offset of every
// packet in reading order. Little-endian, held by the file byte for byte.

constexpr uint8_t PACKET_INDEX_MAGIC[4] = {0xCB, 0xBA, 0x00, 0x01};
constexpr uint32_t PACKET_INDEX_HEADER_SIZE = 64;
constexpr uint32_t PACKET_INDEX_ENTRY_SIZE = 8;

struct PacketIndexHeader {
    uint8_t magic[4];
    uint32_t packetCount;
    uint32_t firstTimeHigh;  // PacketTime::timeHigh of the first packet
    uint32_t lastTimeHigh;   // and of the last
    uint8_t reserved[48];
};
static_assert(sizeof(PacketIndexHeader) == PACKET_INDEX_HEADER_SIZE);
static_assert(offsetof(PacketIndexHeader, packetCount) == 4);
static_assert(offsetof(PacketIndexHeader, firstTimeHigh) == 8);
static_assert(offsetof(PacketIndexHeader, lastTimeHigh) == 12);
static_assert(offsetof(PacketIndexHeader, reserved) == 16);

constexpr uint64_t IndexEntryOffset(uint32_t n) {
    return PACKET_INDEX_HEADER_SIZE + uint64_t{PACKET_INDEX_ENTRY_SIZE} * n;
}

namespace core {

class CaptureFileReader;

// 1/0. Open failure shows error 204, a short header error 201.
int ReadIndexHeader(const std::string& indexPath, PacketIndexHeader& header);
// 0 when the header cannot be read or n is not below its count; an entry that cannot be read
// shows error 204.
int ReadIndexEntry(const std::string& indexPath, uint32_t n, uint64_t& offset);
// Entry n, then the record header at that offset of the capture file (0, silently, when the
// capture file cannot be opened or holds fewer than 10 bytes there).
int ReadIndexedRecordHeader(const std::string& indexPath, const std::string& capturePath,
                            uint32_t n, CaptureRecordHeader& header);
// The index belongs to the capture file: its magic, and the first and last packets' timeHigh.
bool IndexMatches(const std::string& indexPath, const std::string& capturePath,
                  const PacketIndexHeader& header);

// What the build ended with.
enum class IndexBuildResult {
    Written,       // the index is in place (dialog result 0)
    Stopped,       // stopped or failed during the walk (dialog result -1)
    EarlyFailure,  // the capture or index file could not be opened; the dialog stays open
};

// The build of Make Index: walks the capture file in reading order and writes the index into a
// temporary file beside it, renamed over the index only when the walk has ended well. A stop
// or a failure removes the temporary file and leaves an existing index whole.
class PacketIndexBuilder {
  public:
    using LineFn = std::function<void(const std::string&)>;  // a list-box line
    using PumpFn = std::function<void()>;                    // lets window messages through

    static constexpr std::chrono::milliseconds kPumpInterval{20};

    // `pump` runs about every `pumpInterval` during the walk, not per record.
    PacketIndexBuilder(std::string capturePath, std::string indexPath, LineFn addLine, PumpFn pump,
                       std::chrono::milliseconds pumpInterval = kPumpInterval);

    IndexBuildResult Build();
    // The Stop button and the close box.
    void Stop();

    uint32_t Count() const { return count_; }
    bool Busy() const { return busy_; }
    // The counter text: the count with thousands separators.
    std::string CountText() const;

  private:
    IndexBuildResult Walk(CaptureFileReader& reader, int indexFd, uint32_t& firstTimeHigh,
                          uint32_t& lastTimeHigh);
    void ClosingLines(std::chrono::system_clock::time_point start);

    std::string capturePath_;
    std::string indexPath_;
    LineFn addLine_;
    PumpFn pump_;
    std::chrono::milliseconds pumpInterval_;
    uint32_t count_ = 0;
    bool busy_ = false;
    bool stop_ = false;
};

// Make Index's texts.
constexpr const char* kIndexDoesNotMatch = "The index file does not match.  Remake it?";
constexpr const char* kIndexDoesNotExist = "The index file does not exist.  Make it?";

}  // namespace core
