#include "netbios_frames/nw_netbios.h"

#include "core/line_makers.h"
#include "dispatch/decoders.h"

namespace protodec {
namespace {

constexpr size_t kSmallest = 18;
constexpr size_t kDataStreamType = 1, kNameDataStreamType = 33;

struct Route {
    size_t at;
    uint8_t value;
    Decoder decoder;
};

// After the directed datagram, first match wins: the session messages by their data stream
// type, then the name-management messages by theirs, which lies behind the network words.
constexpr Route kRoutes[] = {
    {kDataStreamType, 6, NwSessionDataOutput},        {kDataStreamType, 7, NwSessionEndOutput},
    {kDataStreamType, 8, NwSessionEndAckOutput},      {kNameDataStreamType, 1, NwFindNameOutput},
    {kNameDataStreamType, 2, NwNameRecognizedOutput}, {kNameDataStreamType, 3, NwCheckNameOutput},
    {kNameDataStreamType, 5, NwDeregisterNameOutput},
};

}  // namespace

void NwNetbiosOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() < kSmallest) {
        AddDataDump(ctx, data);
        return;
    }
    if (data.u8(0) == 0 && data.u8(kDataStreamType) == 11) {
        NwDatagramOutput(ctx, data);
        return;
    }
    for (const Route& route : kRoutes) {
        if (data.u8(route.at) == route.value) {
            route.decoder(ctx, data);
            return;
        }
    }
    AddDataDump(ctx, data);
}

}  // namespace protodec
