#pragma once

#include <array>
#include <cstdint>

#include "netutil/filter_settings.h"

// The Frame Type page's five radio buttons and the frame type each stands for.
namespace tw::filterdlg {

struct FrameTypeChoice {
    int control;
    const char* label;
    uint32_t value;
};

inline constexpr std::array<FrameTypeChoice, 5> kFrameTypeChoices{{
    {1175, "No Filter", FILTER_FRAME_ANY},
    {1176, "IEEE_802.3", FILTER_FRAME_IEEE8023},
    {1177, "IEEE_802.2 (LLC)", FILTER_FRAME_IEEE8022_LLC},
    {1178, "IEEE_802.2 (SNAP)", FILTER_FRAME_IEEE8022_SNAP},
    {1179, "Ethernet_II", FILTER_FRAME_ETHERNET_II},
}};

// The radio checked for a stored value: any value other than 1 to 4 checks "No Filter" (the
// value itself stays as stored until another radio is clicked).
inline uint32_t CheckedFrameType(uint32_t stored) {
    return stored >= FILTER_FRAME_IEEE8023 && stored <= FILTER_FRAME_ETHERNET_II ? stored
                                                                                 : FILTER_FRAME_ANY;
}

// A click changes the value, and the page, only when it names another value.
inline bool FrameTypeClickChanges(uint32_t current, uint32_t clicked) {
    return current != clicked;
}

}  // namespace tw::filterdlg
