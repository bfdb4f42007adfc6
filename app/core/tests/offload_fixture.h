#pragma once

// A TCP transfer from the host to a peer namespace over a veth pair, captured through grab2k on
// the host's end. The including target builds grab2k first.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "capture/driver_interface.h"
#include "core/engine/capture_library.h"
#include "drivers_core/unique_fd.h"
#include "drivers_testing/stand_in_machine.h"
#include "drivers_testing/veth_pair.h"
#include "win_testing/build_folder.h"

namespace offload_testing {

using Frame = std::vector<uint8_t>;

constexpr size_t kStampSize = 8;
constexpr size_t kLongestFrame = 1514;

uint16_t Be16(const Frame& b, size_t at);
uint32_t Be32(const Frame& b, size_t at);

// The byte at `at` of the stream the host sends.
uint8_t StreamByte(size_t at);

// The segments the host's TCP sent, and those it sent again, since the object was made; read in
// the calling thread's namespace.
class SegmentsSince {
  public:
    struct Counts {
        uint64_t sent = 0;
        uint64_t resent = 0;
    };
    SegmentsSince();
    std::optional<Counts> now() const;

  private:
    Counts before_;
};

// A plain packet socket on the captured end, without offload headers: what the host hands a
// packet tap as it is.
drivers::UniqueFd PlainTap(const std::string& interface);
// The longest frame waiting on the tap, which it empties.
size_t LongestFrameSeen(int tap);

// How much of the host's stream the captured segments hold, from its first byte on.
struct StreamSpan {
    std::optional<uint32_t> firstByte;
    size_t delivered = 0;  // the stream's bytes once each

    // A segment of `bytes` at `sequence`; its offset in the stream once the SYN was seen.
    std::optional<size_t> add(uint32_t sequence, bool syn, size_t bytes);
};

// A second namespace of the test's own, for the far end of the pair.
class PeerNamespace {
  public:
    explicit PeerNamespace(std::string name);
    ~PeerNamespace();
    PeerNamespace(const PeerNamespace&) = delete;
    PeerNamespace& operator=(const PeerNamespace&) = delete;
    bool ok() const { return created_; }
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    bool created_ = false;
};

class OffloadVethFixture : public ::testing::Test {
  protected:
    // The pair named after `purpose` with its far end moved into a peer namespace, each end with
    // its address; skipped without root.
    void SetUpPeer(const std::string& purpose, const char* hostAddress, const char* peerAddress);
    // The calling thread into the pair's namespace, grab2k bound from a stand-in machine, its
    // driver loaded and the host's end opened with a ring for the whole transfer.
    void OpenCapture();
    void Reopen(uint32_t ringUnits);
    void Open();

    // Sends `bytes` from the host to `peerAddress`:`port` and hands `frame` what the adapter
    // captures until it is quiet; `received` is what the peer got.
    void RunTransfer(const char* peerAddress, uint16_t port, size_t bytes,
                     const std::function<void(const Frame&)>& frame, size_t& received);

    void TearDown() override;

    std::optional<drivers_testing::VethNamespace> space_;
    std::optional<PeerNamespace> peer_;
    std::optional<drivers_testing::InsideNamespace> inside_;
    std::optional<drivers_testing::StandInMachine> machine_;
    core::CaptureLibrary library_;
    bool loaded_ = false;
    std::string adapter_;
    AdapterHandleBlock* block_ = nullptr;
};

}  // namespace offload_testing
