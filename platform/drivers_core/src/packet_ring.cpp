#include "drivers_core/packet_ring.h"

#include <linux/filter.h>
#include <linux/if_packet.h>
#include <sys/mman.h>
#include <sys/socket.h>

#include <algorithm>
#include <bit>
#include <cerrno>

#include "drivers_core/gso_split.h"
#include "framebytes/byte_units.h"

namespace drivers {

namespace {

constexpr size_t kUnitBytes = tw::kKilobyte;
constexpr uint32_t kLargestBlock = 1u << 15;
constexpr uint32_t kMinBlocks = 2;
constexpr uint32_t kFrameSize = 2048;
// Aim for this many blocks: the kernel hands a block over once its first frame is a retire time
// old, however full, so a slow stream still finds room for blockCount retire times.
constexpr uint32_t kBlocksWanted = 64;
// A block is handed over at the latest this long after its first frame came in, when the ring
// has the blocks it wants; fewer (larger) blocks wait longer, so that a slow stream finds room
// for as long as it would in the wanted number.
constexpr uint32_t kRetireMilliseconds = 1;
// Room for a super-frame of 64 KB with the kernel's headers before it.
constexpr uint32_t kSuperFrameBlock = 1u << 17;
// A block of whole super-frames wastes the tail the next one does not fit in: half of a block
// that holds one, an eighth of one that holds eight. So such blocks are as large as this many
// of them allow: a burst of the host's own TCP finds room for most of the buffer.
constexpr uint32_t kSuperFrameBlocksWanted = 16;
constexpr uint32_t kLargestSuperFrameBlock = 1u << 20;

uint32_t LoadStatus(const uint8_t* block) {
    auto* desc = reinterpret_cast<tpacket_block_desc*>(const_cast<uint8_t*>(block));
    return std::atomic_ref<uint32_t>(desc->hdr.bh1.block_status).load(std::memory_order_acquire);
}

}  // namespace

RingGeometry PlanRing(uint32_t rcvBufUnits, size_t pageSize, bool superFrames) {
    const size_t total = size_t{std::max(rcvBufUnits, 1u)} * kUnitBytes;
    const auto smallest = static_cast<uint32_t>(std::max<size_t>(pageSize, kFrameSize));
    const auto wanted =
        static_cast<uint32_t>(std::min<size_t>(total / kBlocksWanted, kLargestBlock));
    RingGeometry geometry;
    geometry.blockSize = std::max(smallest, std::bit_floor(std::max(wanted, 1u)));
    // A super-frame cut at a smaller block would arrive as its headers alone.
    if (superFrames || total >= size_t{kSuperFrameBlock} * kMinBlocks) {
        const auto roomy = static_cast<uint32_t>(std::min<size_t>(
            std::bit_floor(total / kSuperFrameBlocksWanted), kLargestSuperFrameBlock));
        geometry.blockSize = std::max({geometry.blockSize, kSuperFrameBlock, roomy});
    }
    geometry.blockCount = std::max<uint32_t>(
        kMinBlocks, static_cast<uint32_t>((total + geometry.blockSize - 1) / geometry.blockSize));
    geometry.frameSize = kFrameSize;
    geometry.retireMilliseconds =
        std::max(kRetireMilliseconds, kBlocksWanted * kRetireMilliseconds / geometry.blockCount);
    return geometry;
}

std::unique_ptr<PacketRing> PacketRing::Create(int fd, const RingGeometry& geometry,
                                               bool offloadHeaders, OpenFailure* failure) {
    const auto fail = [&](std::string_view step) -> std::unique_ptr<PacketRing> {
        if (failure)
            *failure = {step, errno};
        return nullptr;
    };
    tpacket_req3 request{};
    request.tp_block_size = geometry.blockSize;
    request.tp_block_nr = geometry.blockCount;
    request.tp_frame_size = geometry.frameSize;
    request.tp_frame_nr = geometry.blockSize / geometry.frameSize * geometry.blockCount;
    request.tp_retire_blk_tov = geometry.retireMilliseconds;
    if (setsockopt(fd, SOL_PACKET, PACKET_RX_RING, &request, sizeof(request)) != 0)
        return fail("PACKET_RX_RING");
    return std::unique_ptr<PacketRing>(new PacketRing(fd, geometry, offloadHeaders));
}

PacketRing::PacketRing(int fd, const RingGeometry& geometry, bool offloadHeaders)
    : fd_(fd), geometry_(geometry), offloadHeaders_(offloadHeaders) {}

PacketRing::~PacketRing() {
    if (uint8_t* map = map_.load())
        munmap(map, geometry_.bytes());
}

bool PacketRing::attachCut() const {
    if (!cut_)
        return true;
    sock_filter accept{BPF_RET | BPF_K, 0, 0, cut_};
    sock_fprog program{1, &accept};
    return setsockopt(fd_, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof(program)) == 0;
}

bool PacketRing::mapNow() const {
    std::call_once(mapOnce_, [this] {
        if (!attachCut()) {
            firstUseFailure_ = {"SO_ATTACH_FILTER", errno};
            return;
        }
        void* map = mmap(nullptr, geometry_.bytes(), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
        if (map == MAP_FAILED)
            firstUseFailure_ = {"mmap", errno};
        else
            map_.store(static_cast<uint8_t*>(map));
    });
    return map_.load(std::memory_order_acquire) != nullptr;
}

OpenFailure PacketRing::firstUseFailure() const {
    return mapped() ? OpenFailure{} : firstUseFailure_;
}

bool PacketRing::blockReady(uint32_t index) const {
    return (LoadStatus(block(index)) & TP_STATUS_USER) != 0;
}

void PacketRing::releaseBlock() {
    const uint32_t index = current_.load(std::memory_order_relaxed);
    auto* desc = reinterpret_cast<tpacket_block_desc*>(block(index));
    std::atomic_ref<uint32_t>(desc->hdr.bh1.block_status)
        .store(TP_STATUS_KERNEL, std::memory_order_release);
    inBlock_ = false;
    remaining_ = 0;
    if (knownReady_)
        --knownReady_;
    current_.store((index + 1) % geometry_.blockCount, std::memory_order_relaxed);
}

bool PacketRing::enterBlock() {
    const uint32_t index = current_.load(std::memory_order_relaxed);
    if (!knownReady_ && !blockReady(index))
        return false;
    const auto* desc = reinterpret_cast<const tpacket_block_desc*>(block(index));
    inBlock_ = true;
    remaining_ = desc->hdr.bh1.num_pkts;
    offset_ = desc->hdr.bh1.offset_to_first_pkt;
    const uint32_t count = geometry_.blockCount;
    knownReady_ = std::max(knownReady_, 1u);
    while (knownReady_ < count && blockReady((index + knownReady_) % count))
        ++knownReady_;
    notePeak(knownReady_);
    return true;
}

bool PacketRing::next(RingFrame* frame) {
    if (!mapped())
        return false;
    for (;;) {
        if (inBlock_ && remaining_ == 0)
            releaseBlock();
        if (!inBlock_ && !enterBlock())
            return false;
        if (remaining_ == 0)
            continue;
        const uint32_t size = geometry_.blockSize;
        uint8_t* base = block(current_.load(std::memory_order_relaxed));
        // The kernel writes these offsets; a block that does not hold together is given back.
        if (offset_ >= size || size - offset_ < sizeof(tpacket3_hdr)) {
            releaseBlock();
            continue;
        }
        const auto* header = reinterpret_cast<const tpacket3_hdr*>(base + offset_);
        const uint32_t room = size - offset_;
        if (header->tp_mac > room || header->tp_snaplen > room - header->tp_mac) {
            releaseBlock();
            continue;
        }
        frame->data = base + offset_ + header->tp_mac;
        frame->offload = offloadHeaders_ && header->tp_mac >= sizeof(*header) + kOffloadHeaderBytes
                             ? frame->data - kOffloadHeaderBytes
                             : nullptr;
        frame->captured = header->tp_snaplen;
        frame->length = header->tp_len;
        frame->seconds = header->tp_sec;
        frame->nanoseconds = header->tp_nsec;
        frame->hasVlan = (header->tp_status & TP_STATUS_VLAN_VALID) != 0;
        frame->vlanTci = static_cast<uint16_t>(header->hv1.tp_vlan_tci);
        frame->vlanTpid = (header->tp_status & TP_STATUS_VLAN_TPID_VALID) ? header->hv1.tp_vlan_tpid
                                                                          : uint16_t{0x8100};
        --remaining_;
        if (remaining_ && header->tp_next_offset == 0)
            remaining_ = 0;
        offset_ += header->tp_next_offset;
        return true;
    }
}

void PacketRing::finishFrame() {
    if (inBlock_ && remaining_ == 0)
        releaseBlock();
}

bool PacketRing::pending() const {
    if (!mapped())
        return false;
    return (inBlock_ && remaining_ != 0) || blockReady(current_.load(std::memory_order_relaxed));
}

uint32_t PacketRing::readyBlocks() const {
    if (!mapped())
        return 0;
    const uint32_t start = current_.load(std::memory_order_relaxed);
    uint32_t ready = 0;
    while (ready < geometry_.blockCount && blockReady((start + ready) % geometry_.blockCount))
        ++ready;
    return ready;
}

void PacketRing::notePeak(uint32_t blocks) const {
    uint32_t seen = peakBlocks_.load(std::memory_order_relaxed);
    while (blocks > seen && !peakBlocks_.compare_exchange_weak(seen, blocks))
        ;
}

size_t PacketRing::usedBytes() const {
    const uint32_t blocks = readyBlocks();
    notePeak(blocks);
    return size_t{blocks} * geometry_.blockSize;
}

size_t PacketRing::peakBytes() const {
    return size_t{peakBlocks_.load()} * geometry_.blockSize;
}

void PacketRing::resetPeak() {
    peakBlocks_.store(readyBlocks());
}

}  // namespace drivers
