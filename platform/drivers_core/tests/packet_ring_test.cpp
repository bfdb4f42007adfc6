#include <gtest/gtest.h>

#include <linux/if_packet.h>
#include <sys/mman.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drivers_core/packet_ring.h"

namespace drivers {
namespace {

using Clock = PacketRing::Clock;

Clock::time_point testNow;

Clock::time_point TestNow() {
    return testNow;
}

constexpr uint32_t kBlockSize = 4096;
constexpr uint32_t kFirstFrame = 48;   // the block's header, 8-aligned
constexpr uint32_t kFrameOffset = 82;  // where the kernel puts an Ethernet frame in its slot
constexpr uint32_t kHeaderAndAddress = TPACKET_ALIGN(sizeof(tpacket3_hdr)) + sizeof(sockaddr_ll);

uint32_t LengthOf(uint32_t sequence) {
    return 60 + sequence * 37 % 200;
}

// Writes the ring as the kernel does: blocks opened one after the other, each frame's slot taken
// (its next offset written) before the frame, the frame's header, and its address record last;
// a block handed over with its last frame's next offset cleared.
class KernelSide {
  public:
    KernelSide(uint8_t* map, uint32_t blocks) : map_(map), blocks_(blocks) { open(0); }

    void take(uint32_t sequence) {
        tpacket_block_desc* desc = this->desc();
        const uint32_t at = desc->hdr.bh1.blk_len;
        const uint32_t slot = (kFrameOffset + LengthOf(sequence) + 7) & ~7u;
        ASSERT_LE(at + slot, kBlockSize) << "frame " << sequence << " does not fit the block";
        header(at)->tp_next_offset = slot;
        desc->hdr.bh1.num_pkts += 1;
        desc->hdr.bh1.blk_len += slot;
        last_ = at;
        slots_[sequence] = at;
    }
    void write(uint32_t sequence, uint32_t mac = kFrameOffset, uint32_t captured = 0) {
        ASSERT_EQ(slots_.count(sequence), 1u) << "frame " << sequence << " has no slot";
        const uint32_t at = slots_[sequence];
        uint8_t* data = block() + at + kFrameOffset;
        std::memset(data, static_cast<int>(sequence), LengthOf(sequence));
        std::memcpy(data, &sequence, sizeof sequence);
        tpacket3_hdr* frame = header(at);
        frame->tp_len = LengthOf(sequence);
        frame->tp_snaplen = captured ? captured : LengthOf(sequence);
        frame->tp_mac = mac;
        frame->tp_sec = sequence;
        auto* address = reinterpret_cast<sockaddr_ll*>(reinterpret_cast<uint8_t*>(frame) +
                                                       TPACKET_ALIGN(sizeof(tpacket3_hdr)));
        std::atomic_ref<uint16_t>(address->sll_family).store(AF_PACKET, std::memory_order_release);
    }
    void handOver() {
        if (desc()->hdr.bh1.num_pkts)
            header(last_)->tp_next_offset = 0;
        std::atomic_ref<uint32_t>(desc()->hdr.bh1.block_status)
            .store(TP_STATUS_USER, std::memory_order_release);
        const uint32_t next = (current_ + 1) % blocks_;
        ASSERT_EQ(blockStatus(next), uint32_t{TP_STATUS_KERNEL})
            << "the reader has not given block " << next << " back";
        open(next);
    }

  private:
    uint8_t* block(uint32_t index) const { return map_ + size_t{index} * kBlockSize; }
    uint8_t* block() const { return block(current_); }
    tpacket_block_desc* desc() const { return reinterpret_cast<tpacket_block_desc*>(block()); }
    tpacket3_hdr* header(uint32_t at) const {
        return reinterpret_cast<tpacket3_hdr*>(block() + at);
    }
    uint32_t blockStatus(uint32_t index) const {
        return reinterpret_cast<tpacket_block_desc*>(block(index))->hdr.bh1.block_status;
    }
    void open(uint32_t index) {
        current_ = index;
        tpacket_block_desc* opened = desc();
        opened->version = TPACKET_V3;
        opened->hdr.bh1.num_pkts = 0;
        opened->hdr.bh1.offset_to_first_pkt = kFirstFrame;
        opened->hdr.bh1.blk_len = kFirstFrame;
        slots_.clear();
    }

    uint8_t* map_;
    uint32_t blocks_;
    uint32_t current_ = 0;
    uint32_t last_ = 0;
    std::map<uint32_t, uint32_t> slots_;  // frame: its slot's offset in the open block
};

enum class Op {
    Write,     // slots taken and frames written, one after the other
    Take,      // slots taken, their frames not yet written (in writing, or given up)
    Finish,    // the frames of taken slots written
    ShortMac,  // written with its frame inside its own header
    PastEnd,   // written with more bytes than its block holds
    HandOver,  // the open block handed over, the next one opened
    Wait,      // microseconds pass
    Read,      // the frames the reader takes now, and then none
    Pending,   // 1: the reader says a frame may be taken now or soon; 0: not
};

struct Step {
    Op op;
    std::vector<uint32_t> values = {};
};

void Play(const Step& step, KernelSide& kernel, PacketRing& ring) {
    switch (step.op) {
        case Op::Write:
            for (const uint32_t frame : step.values) {
                kernel.take(frame);
                kernel.write(frame);
            }
            return;
        case Op::Take:
            for (const uint32_t frame : step.values)
                kernel.take(frame);
            return;
        case Op::Finish:
            for (const uint32_t frame : step.values)
                kernel.write(frame);
            return;
        case Op::ShortMac:
            kernel.take(step.values[0]);
            kernel.write(step.values[0], kHeaderAndAddress - 2);
            return;
        case Op::PastEnd:
            kernel.take(step.values[0]);
            kernel.write(step.values[0], kFrameOffset, kBlockSize);
            return;
        case Op::HandOver:
            kernel.handOver();
            return;
        case Op::Wait:
            testNow += std::chrono::microseconds(step.values[0]);
            return;
        case Op::Read: {
            std::vector<uint32_t> taken;
            RingFrame frame;
            for (int i = 0; i < 100 && ring.next(&frame); ++i) {
                uint32_t sequence = 0;
                std::memcpy(&sequence, frame.data, sizeof sequence);
                EXPECT_EQ(frame.captured, LengthOf(sequence)) << "frame " << sequence;
                EXPECT_EQ(frame.length, LengthOf(sequence)) << "frame " << sequence;
                EXPECT_EQ(frame.seconds, sequence);
                EXPECT_EQ(frame.data[frame.captured - 1], static_cast<uint8_t>(sequence));
                taken.push_back(sequence);
                ring.finishFrame();
            }
            EXPECT_EQ(taken, step.values);
            return;
        }
        case Op::Pending:
            EXPECT_EQ(ring.pending(), step.values[0] != 0);
            return;
    }
}

// The reader over a ring laid out in memory by the test, as the kernel fills it.
TEST(PacketRing, TheReaderWalksTheBlocksAsTheKernelFillsAndHandsThemOver) {
    if (!PacketRing::kReadsOpenBlocks)
        GTEST_SKIP() << "this processor's frames wait for their block's hand-over";
    const uint32_t bound =
        static_cast<uint32_t>(std::chrono::microseconds(PacketRing::kGivenUpAfter).count());
    struct Case {
        const char* what;
        std::vector<Step> steps;
        uint64_t passedWhole = 0;
        uint32_t blocks = 3;
    };
    const Case cases[] = {
        {"frames written whole come at once, in order, and once",
         {{Op::Read},
          {Op::Write, {1, 2, 3}},
          {Op::Pending, {1}},
          {Op::Read, {1, 2, 3}},
          {Op::Pending, {0}},
          {Op::Write, {4}},
          {Op::Read, {4}},
          {Op::HandOver},
          {Op::Read},
          {Op::Write, {5}},
          {Op::Read, {5}}}},
        {"a frame being written holds up the frames behind it until it is whole",
         {{Op::Take, {1}},
          {Op::Write, {2}},
          {Op::Read},
          {Op::Wait, {bound - 1}},
          {Op::Read},
          {Op::Finish, {1}},
          {Op::Read, {1, 2}}}},
        {"a slot given up holds up the frames behind it for the bound, measured from the first "
         "look that finds one behind it",
         {{Op::Write, {1}},
          {Op::Take, {2}},
          {Op::Wait, {5 * bound}},
          {Op::Read, {1}},
          {Op::Pending, {0}},
          {Op::Write, {3, 4}},
          {Op::Pending, {1}},
          {Op::Read},
          {Op::Wait, {bound}},
          {Op::Read, {3, 4}},
          {Op::HandOver},
          {Op::Write, {5}},
          {Op::Read, {5}}}},
        {"slots given up one after the other are passed together",
         {{Op::Take, {1, 2, 3}},
          {Op::Write, {4}},
          {Op::Read},
          {Op::Wait, {bound}},
          {Op::Read, {4}},
          {Op::HandOver},
          {Op::Read}}},
        {"a passed frame that is written after all is counted at the hand-over, never read",
         {{Op::Take, {1}},
          {Op::Write, {2}},
          {Op::Read},
          {Op::Wait, {bound}},
          {Op::Read, {2}},
          {Op::Finish, {1}},
          {Op::Write, {3}},
          {Op::Read, {3}},
          {Op::HandOver},
          {Op::Read},
          {Op::Write, {4}},
          {Op::Read, {4}}},
         1},
        {"the hand-over after frames were taken from the open block goes on behind them",
         {{Op::Write, {1, 2}},
          {Op::Read, {1, 2}},
          {Op::Write, {3}},
          {Op::Take, {4}},
          {Op::Write, {5}},
          {Op::HandOver},
          {Op::Write, {6}},
          {Op::Read, {3, 5, 6}}}},
        {"blocks wrap, and a block given back shows nothing until the kernel writes it again",
         {{Op::Write, {1}},
          {Op::Read, {1}},
          {Op::HandOver},
          {Op::Write, {2}},
          {Op::Read, {2}},
          {Op::HandOver},
          {Op::Read},
          {Op::Write, {3}},
          {Op::Read, {3}},
          {Op::HandOver},
          {Op::Read},
          {Op::Take, {4}},
          {Op::Write, {5}},
          {Op::Read},
          // Handed over, the kernel has waited for every frame in writing: a slot still
          // unwritten is passed at once.
          {Op::HandOver},
          {Op::Read, {5}},
          {Op::Write, {6}},
          {Op::Read, {6}}},
         0,
         2},
        {"a frame inside its own header is not taken; its block is given back at the hand-over",
         {{Op::Write, {1}},
          {Op::ShortMac, {2}},
          {Op::Write, {3}},
          {Op::Read, {1}},
          {Op::Pending, {0}},
          {Op::HandOver},
          {Op::Write, {4}},
          {Op::Read, {4}}}},
        {"a frame longer than its block holds is not taken; its block is given back",
         {{Op::PastEnd, {1}}, {Op::Write, {2}}, {Op::Read}, {Op::HandOver}, {Op::Read}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RingGeometry geometry;
        geometry.blockSize = kBlockSize;
        geometry.blockCount = c.blocks;
        geometry.frameSize = 2048;
        void* map = mmap(nullptr, geometry.bytes(), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(map, MAP_FAILED);
        auto* bytes = static_cast<uint8_t*>(map);
        KernelSide kernel(bytes, c.blocks);
        const auto ring = PacketRing::OverMemoryForTest(bytes, geometry, false, TestNow);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i + 1));
            Play(c.steps[i], kernel, *ring);
            if (HasFatalFailure())
                return;
        }
        EXPECT_EQ(ring->takePassedWhole(), c.passedWhole);
        EXPECT_EQ(ring->takePassedWhole(), 0u);
    }
}

}  // namespace
}  // namespace drivers
