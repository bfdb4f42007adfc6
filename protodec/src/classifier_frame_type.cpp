#include "classifier_steps.h"
#include "protodec/classifier.h"

namespace protodec {
namespace {

constexpr uint16_t kLargestLength = 1500;  // a type/length field above this is an EtherType
constexpr uint8_t kUnnumberedInformation = 3;

}  // namespace

uint32_t frameKindOf(const tw::FrameView& frame, uint8_t& ssap, uint8_t& dsap) {
    if (frame.be16(12).value_or(0) > kLargestLength)
        return FRAME_ETHERNET_II;
    const uint8_t d = frame.u8(14).value_or(0);
    const uint8_t s = frame.u8(15).value_or(0);
    const uint8_t control = frame.u8(16).value_or(0);
    dsap = d;
    ssap = s;
    if (d == 0xFF && s == 0xFF && control != kUnnumberedInformation)
        return FRAME_IEEE8023;
    if (control == kUnnumberedInformation) {
        return d == 0xAA && s == 0xAA ? FRAME_IEEE8022_SNAP : FRAME_IEEE8022_LLC;
    }
    return control & 1 ? FRAME_IEEE8022_LLC_CONTROL : FRAME_IEEE8022_LLC;
}

}  // namespace protodec

uint32_t CheckFrameType(const uint8_t* frame, uint8_t* ssap, uint8_t* dsap) {
    uint8_t s = 0, d = 0;
    const uint32_t kind = protodec::frameKindOf(tw::FrameView(frame, 17), s, d);
    if (kind != FRAME_ETHERNET_II) {
        if (ssap)
            *ssap = s;
        if (dsap)
            *dsap = d;
    }
    return kind;
}

int GetProtocolType(const uint8_t* frame, uint16_t* protocolType) {
    // Bytes 20-21 are read only for a SNAP frame, for which the caller vouches for 22 bytes.
    const tw::FrameView view(frame, 22);
    uint16_t value = 0;
    const uint16_t typeOrLength = view.be16(12).value_or(0);
    if (typeOrLength > protodec::kLargestLength) {
        value = typeOrLength;
    } else if (view.u8(16).value_or(0) == protodec::kUnnumberedInformation) {
        if (view.u8(14) != 0xAA || view.u8(15) != 0xAA)
            return 0;
        value = view.be16(20).value_or(0);
    } else {
        value = static_cast<uint16_t>(view.u8(14).value_or(0) << 8 | view.u8(15).value_or(0));
    }
    if (protocolType)
        *protocolType = value;
    return 1;
}
