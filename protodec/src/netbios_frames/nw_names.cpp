// NetBIOS over IPX: the name-management messages.

#include "core/line_makers.h"
#include "netbios_frames/netbios_lines.h"
#include "netbios_frames/nw_netbios.h"
#include "netbios_frames/nw_netbios_lines.h"

namespace protodec {
namespace {

constexpr size_t kNameMessage = 50;  // the network words, two type bytes and one name
constexpr size_t kFirstName = 34, kNameLength = 16, kMostNames = 10, kMostPadding = 3;
constexpr size_t kDataStreamType = 33;

constexpr const Style& kStyle = kNbStyle;

struct NameMessage {
    const char* title;
    int64_t bannerLast;
    bool nameTypeFlag;
};
constexpr NameMessage kFindName{"NetBIOS Find Name", 49, true};
constexpr NameMessage kCheckName{"NetBIOS Check Name", 65, true};
constexpr NameMessage kDeregisterName{"NetBIOS Deregister Name", 65, false};

void nameMessageOutput(DecodeContext& ctx, const tw::FrameView& data, const NameMessage& kind) {
    if (!StartInnermostHeader(ctx, data, kNameMessage))
        return;
    DecodeUnit nb(ctx, data);
    nb.title(kStyle.banner(nb.at(0, kind.bannerLast)), "%s", kind.title);
    AddNetworkWordLines(nb, "Broadcast Network");
    if (kind.nameTypeFlag)
        AddNameTypeFlagLines(nb);
    AddDataStreamTypeLine(nb, kDataStreamType);
    for (size_t t = 0; t < kMostNames && kNameLength * t + kNameMessage <= data.size(); ++t) {
        const size_t at = kFirstName + kNameLength * t;
        if (nb.failed() || nb.u8(at) == 0)
            break;
        AddClaimNameLine(nb, at);
    }
}

// Zero bytes some senders put before the name, at most three.
size_t namePadding(const tw::FrameView& data) {
    size_t k = 0;
    while (k < kMostPadding && data.u8(kFirstName + k) == 0)
        ++k;
    return k;
}

}  // namespace

void NwFindNameOutput(DecodeContext& ctx, tw::FrameView data) {
    nameMessageOutput(ctx, data, kFindName);
}

void NwCheckNameOutput(DecodeContext& ctx, tw::FrameView data) {
    nameMessageOutput(ctx, data, kCheckName);
}

void NwDeregisterNameOutput(DecodeContext& ctx, tw::FrameView data) {
    nameMessageOutput(ctx, data, kDeregisterName);
}

void NwNameRecognizedOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, kNameMessage))
        return;
    const size_t k = namePadding(data);
    const size_t names = data.size() < k + kNameMessage                 ? 0
                         : data.size() < k + kNameMessage + kNameLength ? 1
                                                                        : 2;
    const size_t end = kFirstName + k + kNameLength * names;
    DecodeUnit nb(ctx, data);
    nb.title(kStyle.banner(nb.at(0, static_cast<int64_t>(end) - 1)), "NetBIOS Name Recognized");
    AddNetworkWordLines(nb, "Route");
    AddNameTypeFlagLines(nb);
    AddDataStreamTypeLine(nb, kDataStreamType);
    for (size_t t = 0; t < names; ++t)
        AddClaimNameLine(nb, kFirstName + k + kNameLength * t);
    if (!nb.failed())
        SmbOrDataOutput(ctx, ctx.handOver(data, end), false);
}

}  // namespace protodec
