#include "drivers_core/packet_ring.h"

#include <linux/filter.h>
#include <linux/if_packet.h>
#include <sys/mman.h>
#include <sys/socket.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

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
// Where frames are read only from blocks handed over: a block is handed over at the latest this
// long after its first frame came in, when the ring has the blocks it wants; fewer (larger)
// blocks wait longer, so that a slow stream finds room for as long as it would in the wanted
// number.
constexpr uint32_t kRetireMilliseconds = 1;
// Where frames are taken from the block the kernel still fills, nobody waits for a hand-over: a
// block is handed over when full, or when a slow stream has left it a second, so the whole ring
// holds frames at any rate, and a reader that is held up finds all of it to catch up in.
constexpr uint32_t kOpenBlockRetireMilliseconds = 1000;
// The kernel puts each frame's link-layer address after its header, last of all it writes.
constexpr uint32_t kAddressOffset = TPACKET_ALIGN(sizeof(tpacket3_hdr));
// A frame's header with its address record; the frame's bytes lie after them.
constexpr uint32_t kSlotHeaderBytes = kAddressOffset + sizeof(sockaddr_ll);
// Room for a super-frame of 64 KB with the kernel's headers before it.
constexpr uint32_t kSuperFrameBlock = 1u << 17;
// A block of whole super-frames wastes the tail the next one does not fit in: half of a block
// that holds one, an eighth of one that holds eight. So such blocks are as large as this many
// of them allow, and no larger: a reader that was held up gives the kernel room a block at a
// time, and what comes meanwhile at a high rate is lost.
constexpr uint32_t kSuperFrameBlocksWanted = 32;
constexpr uint32_t kLargestSuperFrameBlock = 1u << 20;

uint32_t LoadStatus(const uint8_t* block) {
    auto* desc = reinterpret_cast<tpacket_block_desc*>(const_cast<uint8_t*>(block));
    return std::atomic_ref<uint32_t>(desc->hdr.bh1.block_status).load(std::memory_order_acquire);
}

// The first frame's offset in a block the kernel has opened; 0 in one never opened.
uint32_t FirstFrameOffset(const uint8_t* block, uint32_t size) {
    auto* desc = reinterpret_cast<tpacket_block_desc*>(const_cast<uint8_t*>(block));
    const uint32_t first = std::atomic_ref<uint32_t>(desc->hdr.bh1.offset_to_first_pkt)
                               .load(std::memory_order_acquire);
    return first >= sizeof(tpacket_block_desc) && first < size ? first : 0;
}

bool AddressWritten(const uint8_t* block, uint32_t offset, uint32_t size) {
    if (offset >= size || size - offset < kSlotHeaderBytes)
        return false;
    auto* address =
        reinterpret_cast<sockaddr_ll*>(const_cast<uint8_t*>(block) + offset + kAddressOffset);
    return std::atomic_ref<uint16_t>(address->sll_family).load(std::memory_order_acquire) ==
           AF_PACKET;
}

bool SlotFits(uint32_t offset, uint32_t size) {
    return offset < size && size - offset >= kSlotHeaderBytes;
}

// The offset from a slot to the next, which the kernel writes as it takes the slot (0 in a slot
// not taken yet, and in a handed-over block's last).
uint32_t SlotNextOffset(const uint8_t* block, uint32_t offset) {
    auto* header = reinterpret_cast<tpacket3_hdr*>(const_cast<uint8_t*>(block) + offset);
    return std::atomic_ref<uint32_t>(header->tp_next_offset).load(std::memory_order_relaxed);
}

// Whether a whole frame lies behind the slot at `offset`, which the kernel took and has not
// written; each step goes at least a header forward.
bool WholeFrameBehind(const uint8_t* block, uint32_t offset, uint32_t size) {
    for (;;) {
        const uint32_t next = SlotNextOffset(block, offset);
        if (next < kSlotHeaderBytes || next > size - offset)
            return false;
        offset += next;
        if (AddressWritten(block, offset, size))
            return true;
        if (!SlotFits(offset, size))
            return false;
    }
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
        PacketRing::kReadsOpenBlocks
            ? kOpenBlockRetireMilliseconds
            : std::max(kRetireMilliseconds,
                       kBlocksWanted * kRetireMilliseconds / geometry.blockCount);
    return geometry;
}

std::unique_ptr<PacketRing> PacketRing::Create(int fd, const RingGeometry& geometry,
                                               uint32_t cutBytes, bool offloadHeaders,
                                               OpenFailure* failure) {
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
    sock_filter accept{BPF_RET | BPF_K, 0, 0, cutBytes};
    sock_fprog program{1, &accept};
    if (setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof(program)) != 0)
        return fail("SO_ATTACH_FILTER");
    void* map = mmap(nullptr, geometry.bytes(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED)
        return fail("mmap");
    return std::unique_ptr<PacketRing>(
        new PacketRing(static_cast<uint8_t*>(map), geometry, offloadHeaders, Clock::now));
}

std::unique_ptr<PacketRing> PacketRing::OverMemoryForTest(uint8_t* map,
                                                          const RingGeometry& geometry,
                                                          bool offloadHeaders, Now now) {
    return std::unique_ptr<PacketRing>(new PacketRing(map, geometry, offloadHeaders, now));
}

PacketRing::PacketRing(uint8_t* map, const RingGeometry& geometry, bool offloadHeaders, Now now)
    : map_(map), geometry_(geometry), offloadHeaders_(offloadHeaders), now_(now) {}

PacketRing::~PacketRing() {
    munmap(map_, geometry_.bytes());
}

bool PacketRing::blockReady(uint32_t index) const {
    return (LoadStatus(block(index)) & TP_STATUS_USER) != 0;
}

void PacketRing::releaseBlock() {
    const uint32_t index = current_.load(std::memory_order_relaxed);
    uint8_t* base = block(index);
    auto* desc = reinterpret_cast<tpacket_block_desc*>(base);
    if (kReadsOpenBlocks) {
        // The kernel writes no frame's address record before its frame: with what it wrote
        // zeroed, a record found written while it fills the block again belongs to a whole frame.
        const uint32_t size = geometry_.blockSize;
        const uint32_t first = std::clamp<uint32_t>(desc->hdr.bh1.offset_to_first_pkt,
                                                    sizeof(tpacket_block_desc), size);
        const uint32_t end = std::clamp<uint32_t>(desc->hdr.bh1.blk_len, first, size);
        std::memset(base + first, 0, end - first);
    }
    std::atomic_ref<uint32_t>(desc->hdr.bh1.block_status)
        .store(TP_STATUS_KERNEL, std::memory_order_release);
    inBlock_ = false;
    remaining_ = 0;
    openSlots_ = 0;
    passedOpen_ = 0;
    openDone_ = false;
    heldUpSince_.reset();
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
    // The slots gone past while the kernel still filled the block come first; the rest follow.
    const uint32_t packets = desc->hdr.bh1.num_pkts;
    remaining_ = packets > openSlots_ ? packets - openSlots_ : 0;
    if (openSlots_ == 0)
        offset_ = desc->hdr.bh1.offset_to_first_pkt;
    if (passedOpen_)
        countPassedWhole(index);
    const uint32_t count = geometry_.blockCount;
    knownReady_ = std::max(knownReady_, 1u);
    while (knownReady_ < count && blockReady((index + knownReady_) % count))
        ++knownReady_;
    notePeak(knownReady_);
    return true;
}

// The kernel has waited for every frame in writing before it hands a block over: the frames passed
// in it that are whole now were written late, and are the whole slots behind the reader less the
// frames it took.
void PacketRing::countPassedWhole(uint32_t index) {
    const uint8_t* base = block(index);
    const uint32_t size = geometry_.blockSize;
    const auto* desc = reinterpret_cast<const tpacket_block_desc*>(base);
    uint32_t offset = desc->hdr.bh1.offset_to_first_pkt;
    uint32_t whole = 0;
    for (uint32_t slot = 0; slot < openSlots_ && SlotFits(offset, size); ++slot) {
        whole += AddressWritten(base, offset, size) ? 1 : 0;
        const uint32_t next = SlotNextOffset(base, offset);
        if (next == 0)
            break;
        offset += next;
    }
    const uint32_t taken = openSlots_ - passedOpen_;
    if (whole > taken)
        passedWhole_.fetch_add(whole - taken, std::memory_order_relaxed);
}

bool PacketRing::readFrame(uint32_t index, RingFrame* frame) {
    const uint32_t size = geometry_.blockSize;
    uint8_t* base = block(index);
    // The kernel writes these offsets; a block that does not hold together is given back.
    if (!SlotFits(offset_, size))
        return false;
    const auto* header = reinterpret_cast<const tpacket3_hdr*>(base + offset_);
    const uint32_t room = size - offset_;
    if (header->tp_mac < kSlotHeaderBytes || header->tp_mac > room ||
        header->tp_snaplen > room - header->tp_mac)
        return false;
    frame->data = base + offset_ + header->tp_mac;
    frame->offload = offloadHeaders_ && header->tp_mac >= kSlotHeaderBytes + kOffloadHeaderBytes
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
    nextOffset_ = header->tp_next_offset;
    return true;
}

bool PacketRing::next(RingFrame* frame) {
    for (;;) {
        if (inBlock_ && remaining_ == 0)
            releaseBlock();
        if (!inBlock_ && !enterBlock())
            return takeOpenFrame(frame);
        if (remaining_ == 0)
            continue;
        const uint32_t index = current_.load(std::memory_order_relaxed);
        const uint32_t size = geometry_.blockSize;
        // A slot the kernel took and then gave up (the frame counts as lost) holds no frame.
        const bool givenUp = kReadsOpenBlocks && !AddressWritten(block(index), offset_, size);
        if (givenUp ? !SlotFits(offset_, size) : !readFrame(index, frame)) {
            releaseBlock();
            continue;
        }
        if (givenUp)
            nextOffset_ = SlotNextOffset(block(index), offset_);
        --remaining_;
        if (remaining_ && nextOffset_ == 0)
            remaining_ = 0;
        offset_ += nextOffset_;
        if (!givenUp)
            return true;
    }
}

uint32_t PacketRing::openOffset() const {
    if (!kReadsOpenBlocks || openDone_)
        return 0;
    const uint8_t* base = block(current_.load(std::memory_order_relaxed));
    return openSlots_ ? offset_ : FirstFrameOffset(base, geometry_.blockSize);
}

PacketRing::OpenPlace PacketRing::lookAtOpenPlace(uint32_t offset) const {
    const uint32_t size = geometry_.blockSize;
    const uint8_t* base = block(current_.load(std::memory_order_relaxed));
    if (offset == 0 || !SlotFits(offset, size))
        return OpenPlace::Nothing;
    if (AddressWritten(base, offset, size))
        return OpenPlace::Whole;
    return WholeFrameBehind(base, offset, size) ? OpenPlace::HoldingUp : OpenPlace::Nothing;
}

// A whole frame of the block the kernel fills now. On a processor that shows another's writes in
// the order they were made, the address record written shows the header and frame before it.
bool PacketRing::takeOpenFrame(RingFrame* frame) {
    for (;;) {
        const uint32_t offset = openOffset();
        const OpenPlace place = lookAtOpenPlace(offset);
        if (place == OpenPlace::Nothing) {
            heldUpSince_.reset();
            return false;
        }
        if (place == OpenPlace::HoldingUp) {
            const Clock::time_point now = now_();
            if (!heldUpSince_)
                heldUpSince_ = now;
            const uint32_t next =
                SlotNextOffset(block(current_.load(std::memory_order_relaxed)), offset);
            if (now - *heldUpSince_ < kGivenUpAfter || next < kSlotHeaderBytes)
                return false;
            // Every slot before the whole frame was taken before it: the hold covers them all.
            offset_ = offset + next;
            ++openSlots_;
            ++passedOpen_;
            continue;
        }
        heldUpSince_.reset();
        offset_ = offset;
        // A frame that does not hold together is left for the hand-over, which gives it back.
        if (!readFrame(current_.load(std::memory_order_relaxed), frame)) {
            openDone_ = true;
            return false;
        }
        ++openSlots_;
        // The kernel clears the next offset of a block's last frame when it hands the block over.
        if (nextOffset_ == 0)
            openDone_ = true;
        offset_ += nextOffset_;
        return true;
    }
}

void PacketRing::finishFrame() {
    if (inBlock_ && remaining_ == 0)
        releaseBlock();
}

bool PacketRing::pending() const {
    return (inBlock_ && remaining_ != 0) || blockReady(current_.load(std::memory_order_relaxed)) ||
           lookAtOpenPlace(openOffset()) != OpenPlace::Nothing;
}

uint64_t PacketRing::takePassedWhole() {
    return passedWhole_.exchange(0, std::memory_order_relaxed);
}

uint32_t PacketRing::readyBlocks() const {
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
