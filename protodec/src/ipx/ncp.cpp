#include <optional>

#include "core/decode_unit.h"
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
size_t serviceRequestHeader(const DecodeUnit& ncp) {
    return longSubfunction(ncp.data().u8(6)) ? kLongRequestHeader : kRequestHeader;
}

// The header the banner covers; `ncp` holds at least the type.
size_t headerLength(const DecodeUnit& ncp) {
    switch (ncp.be16(0)) {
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

// The sequence, connection and task lines that requests and replies share. A line whose byte
// is missing is left out.
void connectionLines(DecodeUnit& ncp) {
    if (const auto sequence = ncp.data().u8(2))
        ncp.line(kStyle.field(ncp.at(2)), "[Sequence No] %u (0x%.2X)", *sequence, *sequence);
    if (const auto connection = ncp.data().u8(3))
        ncp.line(kStyle.field(ncp.at(3)), "[Connection No] %u", *connection);
    if (const auto task = ncp.data().u8(4))
        ncp.line(kStyle.field(ncp.at(4)), "[Task No] %u", *task);
}

void functionLine(DecodeUnit& ncp, size_t header) {
    const auto function = ncp.data().u8(6);
    if (!function)
        return;
    if (NcpHasSubfunctions(*function)) {
        const auto subfunction =
            ncp.data().u8(header == kLongRequestHeader ? kLongSubfunctionAt : kSubfunctionAt);
        if (subfunction)
            ncp.line(kStyle.field(ncp.at(5, static_cast<int64_t>(header) - 1)),
                     "[Function] %u [Subfunction] %u %s", *function, *subfunction,
                     NickNameText(NcpFunctionName(*function, *subfunction)).c_str());
        return;
    }
    ncp.line(kStyle.field(ncp.at(6)), "[Function Code] %u %s", *function,
             NickNameText(NcpFunctionName(*function, 0)).c_str());
}

void requestOutput(DecodeUnit& ncp) {
    DecodeContext& ctx = ncp.ctx();
    const uint16_t type = ncp.be16(0);
    if (type == kCreateConnection) {
        ncp.line(kStyle.field(ncp.at(0, 1)), "[Request Type] 0x1111 (Create a service connection)");
        if (!ncp.failed())
            AddDataDump(ctx, ctx.handOver(ncp.data(), 2));
        return;
    }
    ncp.line(kStyle.field(ncp.at(0, 1)),
             type == kServiceRequest ? "[Request Type] 0x2222 (Service request)"
                                     : "[Request Type] 0x5555 (Destroy service connection)");
    connectionLines(ncp);
    if (ncp.failed())
        return;
    if (type == kDestroyConnection) {
        AddDataDump(ctx, ctx.handOver(ncp.data(), kDestroyHeader));
        return;
    }
    const size_t header = serviceRequestHeader(ncp);
    functionLine(ncp, header);
    if (!ncp.failed())
        AddDataDump(ctx, ctx.handOver(ncp.data(), header));
}

void replyOutput(DecodeUnit& ncp) {
    ncp.line(kStyle.field(ncp.at(0, 1)), ncp.be16(0) == kServiceReply
                                             ? "[Reply Type] 0x3333 (Service reply)"
                                             : "[Reply Type] 0x9999 (Request Being Processed)");
    connectionLines(ncp);
    if (const auto completion = ncp.data().u8(6))
        ncp.line(kStyle.field(ncp.at(6)), "[Completion Code] %u", *completion);
    if (const auto status = ncp.data().u8(7))
        ncp.line(kStyle.field(ncp.at(7)), "[Connection Status] %u", *status);
    if (!ncp.failed())
        AddDataDump(ncp.ctx(), ncp.ctx().handOver(ncp.data(), kReplyHeader));
}

void burstLines(DecodeUnit& ncp) {
    const uint8_t flags = ncp.u8(2), stream = ncp.u8(3), sequence = ncp.u8(12);
    const uint32_t source = ncp.be32(4), destination = ncp.be32(8), delay = ncp.be32(13);
    const uint16_t burstSequence = ncp.be16(17), ackSequence = ncp.be16(19);
    const uint32_t total = ncp.be32(21), offset = ncp.be32(25);
    const uint16_t length = ncp.be16(29), fragments = ncp.be16(31);
    ncp.line(kStyle.field(ncp.at(0, 1)), "[Request Type] 0x7777 (Burst Mode)");
    ncp.line(kStyle.field(ncp.at(2)), "[Flags] 0x%.2X", flags);
    if (stream == 2)
        ncp.line(kStyle.field(ncp.at(3)), "[Stream Type] 0x02 (Big send burst)");
    else
        ncp.line(kStyle.field(ncp.at(3)), "[Stream Type] 0x%.2X", stream);
    ncp.line(kStyle.field(ncp.at(4, 7)), "[Souce Connection ID] %u (0x%.8X)", source, source);
    ncp.line(kStyle.field(ncp.at(8, 11)), "[Destination Connection ID]%u (0x%.8X)", destination,
             destination);
    ncp.line(kStyle.field(ncp.at(12)), "[Sequence No] %u", sequence);
    ncp.line(kStyle.field(ncp.at(13, 16)), "[Send Delay Type] %u msec", delay);
    ncp.line(kStyle.field(ncp.at(17, 18)), "[Burst Sequesnce No] %u (0x%.4X)", burstSequence,
             burstSequence);
    ncp.line(kStyle.field(ncp.at(19, 20)), "[ACK Sequence No] %u (0x%.4X)", ackSequence,
             ackSequence);
    ncp.line(kStyle.field(ncp.at(21, 24)), "[Total Burst length] %u (0x%.8X) byte(s)", total,
             total);
    ncp.line(kStyle.field(ncp.at(25, 28)), "[Burst Offset] %u (0x%.8X) byte(s)", offset, offset);
    ncp.line(kStyle.field(ncp.at(29, 30)), "[Burst Length] %u (0x%.4X) byte(s)", length, length);
    ncp.line(kStyle.field(ncp.at(31, 32)), "[Fragment List Entries] %u (0x%.4X)", fragments,
             fragments);
}

void burstOutput(DecodeUnit& ncp) {
    if (ncp.size() < kBurstHeader)
        return;
    burstLines(ncp);
    if (!ncp.failed())
        AddDataDump(ncp.ctx(), ncp.ctx().handOver(ncp.data(), kBurstHeader));
}

}  // namespace

void NcpOutput(DecodeContext& ctx, tw::FrameView data) {
    if (!StartInnermostHeader(ctx, data, 2))
        return;
    DecodeUnit ncp(ctx, data);
    void (*decoder)(DecodeUnit&) = nullptr;
    switch (ncp.be16(0)) {
        case kCreateConnection:
        case kServiceRequest:
        case kDestroyConnection:
            decoder = requestOutput;
            break;
        case kServiceReply:
        case kRequestBeingProcessed:
            decoder = replyOutput;
            break;
        case kBurstMode:
            decoder = burstOutput;
            break;
        default:
            AddDataDump(ctx, data);
            return;
    }
    const auto header = static_cast<int64_t>(headerLength(ncp));
    ncp.title(kStyle.banner(ncp.at(0, header - 1)), "NCP Packet");
    decoder(ncp);
}

}  // namespace protodec
