#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "eventui/frame_builders.h"
#include "filterui/controls/packet_edit.h"
#include "netutil/attribute_mask.h"

namespace send_testing {

// A UDP frame as the packet-generator wizard builds it, checksums not yet set.
inline std::vector<uint8_t> WizardUdpFrame() {
    std::vector<uint8_t> frame(SEND_FRAME_BUFFER_SIZE);
    const SendMacParams mac = {{0x02, 0, 0, 0, 0, 2}, {0x02, 0, 0, 0, 0, 1}};
    SendIpv4Params ip{};
    ip.version = 4;
    ip.headerLength = 20;
    ip.totalLength = 100;
    ip.ttl = 64;
    ip.protocol = 17;
    const uint8_t source[4] = {192, 0, 2, 1}, destination[4] = {192, 0, 2, 2};
    std::copy(source, source + 4, ip.sourceAddress);
    std::copy(destination, destination + 4, ip.destinationAddress);
    const SendUdpParams udp = {1024, 7, 72};
    frame.resize(static_cast<size_t>(BuildUdpFrame(frame.data(), &mac, &ip, &udp)));
    return frame;
}

// The editor holds exactly these bytes, all defined.
inline void LoadEditor(CPacketEdit& editor, const std::vector<uint8_t>& bytes) {
    uint8_t data[tw::controls::kFrameBytes] = {};
    AttributeMask mask;
    ClearAttribute(&mask);
    for (size_t i = 0; i < bytes.size(); ++i) {
        data[i] = bytes[i];
        SetAttribute(&mask, static_cast<unsigned>(i));
    }
    editor.ClearAll();
    editor.SetData(data, &mask);
}

}  // namespace send_testing
