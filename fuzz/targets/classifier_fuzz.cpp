// CheckPacket on any frame. Besides the sanitizers' findings (a read past the frame, a write
// outside the record) it checks that the record holds only values the classifier can give and
// that the same frame always gives the same record.

#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "protodec/classifier.h"

namespace {

constexpr size_t kMaxFrame = 1514;
constexpr size_t kFrameKindBytes = 17;

bool KnownProtocol(uint32_t code) {
    switch (code) {
        case 0:
        case PROTO_IP:
        case PROTO_IP_FRAGMENT:
        case PROTO_ARP:
        case PROTO_RARP:
        case PROTO_IPX:
        case PROTO_NETBIOS:
        case PROTO_XNS:
        case PROTO_APPLETALK:
        case PROTO_AARP:
        case PROTO_IPV6:
        case PROTO_PPPOE:
        case PROTO_PPP_LCP:
        case PROTO_PPP_CHAP:
        case PROTO_PPP_PAP:
        case PROTO_PPP_IPCP:
            return true;
        default:
            return false;
    }
}

// A zero-filled record in a block of its own size, with the capture thread's mark set.
std::unique_ptr<PacketCheckInfo> FreshRecord() {
    auto info = std::make_unique<PacketCheckInfo>();
    std::memset(info.get(), 0, sizeof *info);
    info->markFlag = 1;
    return info;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SetUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ExactBytes frame(data, size < kMaxFrame ? size : kMaxFrame);
    const int length = static_cast<int>(frame.size());

    auto info = FreshRecord();
    CheckPacket(frame.data(), length, info.get());
    FUZZ_CHECK(info->markFlag == 1, "the mark flag was touched");
    FUZZ_CHECK(info->frameKind <= FRAME_IEEE8022_LLC_CONTROL, std::to_string(info->frameKind));
    FUZZ_CHECK(KnownProtocol(info->protocolCode), std::to_string(info->protocolCode));
    FUZZ_CHECK(
        (info->checksumFlags & ~(CHK_ERROR | CHK_IP_HEADER | CHK_ICMP | CHK_TCP | CHK_UDP)) == 0,
        std::to_string(info->checksumFlags));
    FUZZ_CHECK((info->checksumFlags == 0) == ((info->checksumFlags & CHK_ERROR) == 0) &&
                   info->checksumFlags != CHK_ERROR,
               "a checksum bit without CHK_ERROR, or CHK_ERROR alone");
    FUZZ_CHECK(info->transportOffset >= info->networkOffset, "transport before network header");

    if (frame.size() < kFrameKindBytes) {
        const auto untouched = FreshRecord();
        FUZZ_CHECK(std::memcmp(info.get(), untouched.get(), sizeof *info) == 0,
                   "a frame of 16 bytes or less changed the record");
    } else {
        uint8_t ssap = 0, dsap = 0;
        FUZZ_CHECK(CheckFrameType(frame.data(), &ssap, &dsap) == info->frameKind,
                   "CheckFrameType disagrees with CheckPacket");
        FUZZ_CHECK(info->frameKind != 0, "no frame kind for a frame of 17 bytes or more");
        uint16_t type = 0;
        if (info->frameKind != FRAME_IEEE8022_SNAP || frame.size() >= 22)
            GetProtocolType(frame.data(), &type);
    }

    auto again = FreshRecord();
    CheckPacket(frame.data(), length, again.get());
    FUZZ_CHECK(std::memcmp(info.get(), again.get(), sizeof *info) == 0,
               "the same frame gave another record");
    return 0;
}
