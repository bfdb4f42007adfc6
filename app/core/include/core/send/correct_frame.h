#pragma once

#include <cstdint>

namespace core {

// Sets the length fields and checksums of the IPv4 or IPv6 packet in the first n bytes of
// `frame`, every defined byte counting as payload. True when the frame was corrected (the
// editor then takes it back and becomes modified); false when it is left as it was: not IPv4
// or IPv6, a fragment, or IPv6 with an upper layer other than TCP, UDP or ICMPv6. A field whose
// header is not whole within the n bytes is left alone.
bool CorrectFrame(uint8_t* frame, uint32_t n);

}  // namespace core
