#include <optional>

#include "core/line_makers.h"
#include "core/names.h"
#include "ipx/ipx_decoders.h"
#include "ipx/ncp_names.h"

namespace protodec {
namespace {

constexpr uint16_t kCreateConnection = 0x1111, kServiceRequest = 0x2222,
                   kDestroyConnection = 0x5555, kServiceReply = 0x3333,
                   kRequestBeingProcessed = 0x9999, kBurstMode = 0x7777;
constexpr size_t kBurstHeader = 33, kReplyHeader = 8, kDestroyHeader = 6;
constexpr uint8_t kDirectoryServices = 22, kBinderyServices = 23;  // subfunction behind a length
constexpr size_t kRequestHeader = 9, kLongRequestHeader = 10;
constexpr size_t kSubfunctionAt = 7, kLongSubfunctionAt = 9;

constexpr const Style& kStyle = kNcpStyle;

bool longSubfunction(std::optional<uint8_t> function) {
    return function == kDirectoryServices || function == kBinderyServices;
}

// Functions 22 and 23 put a 2-byte subfunction length before the subfunction.
size_t serviceRequestHeader(const tw::FrameView& ncp) {
    return longSubfunction(ncp.u8(6)) ? kLongRequestHeader : kRequestHeader;
}

// The header the banner covers.
size_t NcpHeaderLength(const tw::FrameView& ncp) {
    switch (ncp.be16(0).value_or(0)) {
        case kCreateConnection:
            return 2;
        case kServiceRequest:
            return serviceRequestHeader(ncp);
        case kServiceReply:
        case kRequestBeingProcessed:
            return kReplyHeader;
        case kBurstMode:
            return kBurstHeader;
        default:
            return 6;
    }
}

// The sequence, connection and task lines that requests and replies share. A line that
// cannot be made, or whose byte is missing, is left out.
void addConnectionLines(DecodeContext& ctx, const tw::FrameView& ncp) {
    if (const auto sequence = ncp.u8(2))
        AddLine(ctx, kStyle.field(ctx.at(2)), "[Sequence No] %u (0x%.2X)", *sequence, *sequence);
    if (const auto connection = ncp.u8(3))
        AddLine(ctx, kStyle.field(ctx.at(3)), "[Connection No] %u", *connection);
    if (const auto task = ncp.u8(4))
        AddLine(ctx, kStyle.field(ctx.at(4)), "[Task No] %u", *task);
}

bool addFunctionLine(DecodeContext& ctx, const tw::FrameView& ncp, size_t header) {
    const auto function = ncp.u8(6);
    if (!function)
        return true;
    if (NcpHasSubfunctions(*function)) {
        const auto subfunction =
            ncp.u8(header == kLongRequestHeader ? kLongSubfunctionAt : kSubfunctionAt);
        return !subfunction ||
               AddLine(ctx, kStyle.field(ctx.at(5, static_cast<int64_t>(header) - 1)),
                       "[Function] %u [Subfunction] %u %s", *function, *subfunction,
                       NickNameText(NcpFunctionName(*function, *subfunction)).c_str());
    }
    return AddLine(ctx, kStyle.field(ctx.at(6)), "[Function Code] %u %s", *function,
                   NickNameText(NcpFunctionName(*function, 0)).c_str());
}

void NcpRequestOutput(DecodeContext& ctx, tw::FrameView ncp) {
    const uint16_t type = *ncp.be16(0);
    if (type == kCreateConnection) {
        if (AddLine(ctx, kStyle.field(ctx.at(0, 1)),
                    "[Request Type] 0x1111 (Create a service connection)"))
            AddDataDump(ctx, ctx.handOver(ncp, 2));
        return;
    }
    if (!AddLine(ctx, kStyle.field(ctx.at(0, 1)),
                 type == kServiceRequest ? "[Request Type] 0x2222 (Service request)"
                                         : "[Request Type] 0x5555 (Destroy service connection)"))
        return;
    addConnectionLines(ctx, ncp);
    if (type == kDestroyConnection) {
        AddDataDump(ctx, ctx.handOver(ncp, kDestroyHeader));
        return;
    }
    const size_t header = serviceRequestHeader(ncp);
    if (addFunctionLine(ctx, ncp, header))
        AddDataDump(ctx, ctx.handOver(ncp, header));
}

void NcpReplyOutput(DecodeContext& ctx, tw::FrameView ncp) {
    if (!AddLine(ctx, kStyle.field(ctx.at(0, 1)),
                 *ncp.be16(0) == kServiceReply ? "[Reply Type] 0x3333 (Service reply)"
                                               : "[Reply Type] 0x9999 (Request Being Processed)"))
        return;
    addConnectionLines(ctx, ncp);
    const auto completion = ncp.u8(6);
    if (completion && !AddLine(ctx, kStyle.field(ctx.at(6)), "[Completion Code] %u", *completion))
        return;
    const auto status = ncp.u8(7);
    if (status && !AddLine(ctx, kStyle.field(ctx.at(7)), "[Connection Status] %u", *status))
        return;
    AddDataDump(ctx, ctx.handOver(ncp, kReplyHeader));
}

bool addBurstLines(DecodeContext& ctx, const tw::FrameView& ncp) {
    const uint8_t flags = *ncp.u8(2), stream = *ncp.u8(3), sequence = *ncp.u8(12);
    const uint32_t source = *ncp.be32(4), destination = *ncp.be32(8), delay = *ncp.be32(13);
    const uint16_t burstSequence = *ncp.be16(17), ackSequence = *ncp.be16(19);
    const uint32_t total = *ncp.be32(21), offset = *ncp.be32(25);
    const uint16_t length = *ncp.be16(29), fragments = *ncp.be16(31);
    return AddLine(ctx, kStyle.field(ctx.at(0, 1)), "[Request Type] 0x7777 (Burst Mode)") &&
           AddLine(ctx, kStyle.field(ctx.at(2)), "[Flags] 0x%.2X", flags) &&
           (stream == 2
                ? AddLine(ctx, kStyle.field(ctx.at(3)), "[Stream Type] 0x02 (Big send burst)")
                : AddLine(ctx, kStyle.field(ctx.at(3)), "[Stream Type] 0x%.2X", stream)) &&
           AddLine(ctx, kStyle.field(ctx.at(4, 7)), "[Souce Connection ID] %u (0x%.8X)", source,
                   source) &&
           AddLine(ctx, kStyle.field(ctx.at(8, 11)), "[Destination Connection ID]%u (0x%.8X)",
                   destination, destination) &&
           AddLine(ctx, kStyle.field(ctx.at(12)), "[Sequence No] %u", sequence) &&
           AddLine(ctx, kStyle.field(ctx.at(13, 16)), "[Send Delay Type] %u msec", delay) &&
           AddLine(ctx, kStyle.field(ctx.at(17, 18)), "[Burst Sequesnce No] %u (0x%.4X)",
                   burstSequence, burstSequence) &&
           AddLine(ctx, kStyle.field(ctx.at(19, 20)), "[ACK Sequence No] %u (0x%.4X)", ackSequence,
                   ackSequence) &&
           AddLine(ctx, kStyle.field(ctx.at(21, 24)), "[Total Burst length] %u (0x%.8X) byte(s)",
                   total, total) &&
           AddLine(ctx, kStyle.field(ctx.at(25, 28)), "[Burst Offset] %u (0x%.8X) byte(s)", offset,
                   offset) &&
           AddLine(ctx, kStyle.field(ctx.at(29, 30)), "[Burst Length] %u (0x%.4X) byte(s)", length,
                   length) &&
           AddLine(ctx, kStyle.field(ctx.at(31, 32)), "[Fragment List Entries] %u (0x%.4X)",
                   fragments, fragments);
}

void NcpBurstOutput(DecodeContext& ctx, tw::FrameView ncp) {
    if (ncp.size() < kBurstHeader)
        return;
    if (addBurstLines(ctx, ncp))
        AddDataDump(ctx, ctx.handOver(ncp, kBurstHeader));
}

}  // namespace

void NcpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, 2))
        return;
    const uint16_t type = *data.be16(0);
    void (*decoder)(DecodeContext&, tw::FrameView) = nullptr;
    switch (type) {
        case kCreateConnection:
        case kServiceRequest:
        case kDestroyConnection:
            decoder = NcpRequestOutput;
            break;
        case kServiceReply:
        case kRequestBeingProcessed:
            decoder = NcpReplyOutput;
            break;
        case kBurstMode:
            decoder = NcpBurstOutput;
            break;
        default:
            AddDataDump(ctx, data);
            return;
    }
    const auto header = static_cast<int64_t>(NcpHeaderLength(data));
    AddTitleLine(ctx, kStyle.banner(ctx.at(0, header - 1)), "NCP Packet");
    decoder(ctx, data);
}

}  // namespace protodec
