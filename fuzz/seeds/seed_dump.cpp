// Linked into a build of the decoder tests with --wrap: every frame a test hands to the
// classifier or the decoder is written, in the fuzz targets' input form, below the folder
// named by TW_FUZZ_SEED_DIR (nothing is written when it is not set). Messages that a test hands
// straight to an application decoder are written as the frame that would carry them.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "framebytes/reader.h"
#include "frames.h"
#include "packet_records/packet_check_info.h"
#include "protodec/decoder.h"

namespace {

using frames::Bytes;
using frames::operator+;

uint64_t Fnv1a(const Bytes& bytes) {
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t b : bytes)
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

void Write(const char* target, const Bytes& input) {
    const char* root = std::getenv("TW_FUZZ_SEED_DIR");
    if (!root || !*root)
        return;
    const auto folder = std::filesystem::path(root) / target;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(Fnv1a(input)));
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()),
               static_cast<std::streamsize>(input.size()));
}

Bytes Le32(uint32_t v) {
    return frames::le16(static_cast<uint16_t>(v)) + frames::le16(static_cast<uint16_t>(v >> 16));
}

void RecordFrame(const uint8_t* frame, int length, uint32_t timeHigh, uint32_t timeLow,
                 int charCode) {
    if (!frame || length < 0)
        return;
    const Bytes bytes(frame, frame + length);
    Write("decoder",
          Bytes{static_cast<uint8_t>(charCode)} + Le32(timeHigh) + Le32(timeLow) + bytes);
    Write("classifier", bytes);
}

Bytes Payload(const tw::FrameView& data) {
    return Bytes(data.data(), data.data() + data.size());
}

void RecordUdp(uint16_t sourcePort, uint16_t destinationPort, const tw::FrameView& message) {
    const Bytes frame = frames::ethernet(
        0x0800, frames::ipv4({.protocol = frames::kUdp},
                             frames::udp(sourcePort, destinationPort, Payload(message))));
    RecordFrame(frame.data(), static_cast<int>(frame.size()), 0, 0, CHARCODE_ASCII);
}

void RecordTcp139(const Bytes& payload) {
    const Bytes frame =
        frames::ethernet(0x0800, frames::ipv4({}, frames::tcp(1025, 139, 0x18, payload)));
    RecordFrame(frame.data(), static_cast<int>(frame.size()), 0, 0, CHARCODE_ASCII);
}

}  // namespace

// The decoders' context is passed by reference, a pointer underneath; these wrappers only pass
// it on.
#define WRAP_DECODER(mangled, record)                                 \
    extern "C" void __real_##mangled(void* ctx, tw::FrameView data);  \
    extern "C" void __wrap_##mangled(void* ctx, tw::FrameView data) { \
        record;                                                       \
        __real_##mangled(ctx, data);                                  \
    }

WRAP_DECODER(_ZN8protodec9DnsOutputERNS_13DecodeContextEN2tw9FrameViewE, RecordUdp(5353, 53, data))
WRAP_DECODER(_ZN8protodec10DhcpOutputERNS_13DecodeContextEN2tw9FrameViewE, RecordUdp(68, 67, data))
WRAP_DECODER(_ZN8protodec10NbnsOutputERNS_13DecodeContextEN2tw9FrameViewE,
             RecordUdp(137, 137, data))
WRAP_DECODER(_ZN8protodec10NbdsOutputERNS_13DecodeContextEN2tw9FrameViewE,
             RecordUdp(138, 138, data))
WRAP_DECODER(_ZN8protodec9RipOutputERNS_13DecodeContextEN2tw9FrameViewE, RecordUdp(520, 520, data))
WRAP_DECODER(_ZN8protodec9NtpOutputERNS_13DecodeContextEN2tw9FrameViewE, RecordUdp(123, 123, data))
WRAP_DECODER(_ZN8protodec10SnmpOutputERNS_13DecodeContextEN2tw9FrameViewE,
             RecordUdp(1025, 161, data))
WRAP_DECODER(_ZN8protodec10TftpOutputERNS_13DecodeContextEN2tw9FrameViewE,
             RecordUdp(1025, 69, data))
WRAP_DECODER(_ZN8protodec10NbssOutputERNS_13DecodeContextEN2tw9FrameViewE,
             RecordTcp139(Payload(data)))
// An SMB message travels in a NetBIOS session message: type 0, flags 0, 16-bit length.
WRAP_DECODER(_ZN8protodec9SmbOutputERNS_13DecodeContextEN2tw9FrameViewE,
             RecordTcp139(Bytes{0, 0} + frames::be16(static_cast<uint16_t>(data.size())) +
                          Payload(data)))

extern "C" {

int __real_AnalyzeOutput(DspBuffer*, const uint8_t*, int, uint32_t, uint32_t, int);
int __wrap_AnalyzeOutput(DspBuffer* buffer, const uint8_t* frame, int length, uint32_t timeHigh,
                         uint32_t timeLow, int charCode) {
    RecordFrame(frame, length, timeHigh, timeLow, charCode);
    return __real_AnalyzeOutput(buffer, frame, length, timeHigh, timeLow, charCode);
}

int __real_HexOutput(DspBuffer*, const uint8_t*, int, int);
int __wrap_HexOutput(DspBuffer* buffer, const uint8_t* frame, int length, int charCode) {
    RecordFrame(frame, length, 0, 0, charCode);
    return __real_HexOutput(buffer, frame, length, charCode);
}

void __real_CheckPacket(const uint8_t*, int, PacketCheckInfo*);
void __wrap_CheckPacket(const uint8_t* frame, int length, PacketCheckInfo* info) {
    if (frame && length >= 0)
        Write("classifier", Bytes(frame, frame + length));
    __real_CheckPacket(frame, length, info);
}

}  // extern "C"
