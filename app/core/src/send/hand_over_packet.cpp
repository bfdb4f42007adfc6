#include "core/send/hand_over_packet.h"

#include "protodec/classifier.h"
#include "win/clock.h"

namespace core {

PacketTime StampOf(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(now.time_since_epoch());
    const auto seconds = duration_cast<std::chrono::seconds>(sinceEpoch);
    return {static_cast<uint32_t>(seconds.count()),
            static_cast<uint32_t>((sinceEpoch - seconds).count())};
}

std::unique_ptr<PacketEntry> MakeHandOverPacket(const uint8_t* frame, uint32_t n) {
    PacketCheckInfo info{};
    CheckPacket(frame, static_cast<int>(n), &info);
    return NewPacketEntry(info, StampOf(win::GetClock().now()), frame, n);
}

}  // namespace core
