#pragma once

#include <cstddef>

// The sizes of an Ethernet frame, as counted by whoever sends, pads, cuts or records frames.
namespace tw {

// Without the frame check sequence: the shortest frame on the wire and the longest untagged one.
inline constexpr size_t kEthernetMinFrame = 60;
inline constexpr size_t kEthernetMaxFrame = 1514;
// The longest frame with its frame check sequence (or an untagged one with an 802.1Q tag).
inline constexpr size_t kEthernetMaxFrameWithFcs = 1518;
// An 802.1Q tag: its type and its tag control field.
inline constexpr size_t kVlanTagBytes = 4;

}  // namespace tw
