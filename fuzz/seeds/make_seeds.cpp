// Writes the seed inputs of the filter and file targets, and the ready-made test frames for the
// classifier and the decoder, into <folder>/<target>/ (the folder is the one argument). Capture
// and registry files come from the program's own writers.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/capture_save.h"
#include "core/hd_capture.h"
#include "filter_input.h"
#include "frames.h"
#include "netutil/attribute_mask.h"
#include "netutil/filter_settings.h"
#include "packetfiles/packet_file.h"
#include "win/registry.h"
#include "win_testing/registry_sandbox.h"

namespace {

using frames::Bytes;
using frames::operator+;

std::filesystem::path g_root;

void Write(const char* target, const std::string& name, const Bytes& input) {
    const auto folder = g_root / target;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()),
               static_cast<std::streamsize>(input.size()));
}

Bytes BytesOf(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    return Bytes(p, p + size);
}

Bytes TextOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::vector<Bytes> Frames() {
    using namespace frames;
    return {tcpIpv4(40),
            udpDns(),
            icmpEcho(),
            arpRequest(),
            icmpv6Echo(),
            tcpIpv6(),
            ipxRaw(),
            netbiosLlc(),
            padded(snap(0x8137, ipx(0, 0x0455, 0x0455))),
            padded(ethernet(0x8864, pppoeSession(0x0021, ipv4({.protocol = kUdp}, udp(1, 2))))),
            padded(ethernet(0x8863, pppoeDiscovery(0x09))),
            ethernet(0x0800, ipv4({.protocol = kTcp, .flagsFragment = 0x0010}, filler(24)))};
}

void SetMask(FilterSettings& filter, unsigned first, unsigned count) {
    AttributeMask mask{};
    for (unsigned n = first; n < first + count; ++n)
        SetAttribute(&mask, n);
    std::memcpy(filter.patternMask, &mask, sizeof mask);
}

// One filter of each kind of criterion, built on the reset record.
std::vector<FilterSettings> Filters(const Bytes& frame) {
    std::vector<FilterSettings> out;
    auto add = [&](auto change) {
        FilterSettings f;
        ResetFilter(&f);
        change(f);
        out.push_back(f);
    };
    add([](FilterSettings&) {});
    add([](FilterSettings& f) { f.sizeRanges[0] = {1, 60, 100}; });
    add([](FilterSettings& f) {
        f.macEntries[0].aSet = 1;
        std::memcpy(f.macEntries[0].addrA.bytes, frames::kSrcMac.data(), 6);
        f.macEntries[0].direction = FILTER_DIRECTION_A_TO_B;
    });
    add([](FilterSettings& f) {
        f.macEntries[1].bSet = 1;
        std::memcpy(f.macEntries[1].addrB.bytes, frames::kDstMac.data(), 6);
        f.macEntries[1].direction = FILTER_DIRECTION_BOTH;
        f.macReverse = 1;
    });
    add([&](FilterSettings& f) {
        f.patternEnabled = 1;
        std::memcpy(f.patternData, frame.data(), frame.size() < 20 ? frame.size() : 20);
        SetMask(f, 12, 8);
    });
    add([&](FilterSettings& f) {
        f.patternEnabled = 1;
        f.patternData[0] = static_cast<uint8_t>(~frame[0]);
        SetMask(f, 0, 1);
        f.frameType = FILTER_FRAME_ETHERNET_II;
    });
    for (uint32_t type = FILTER_FRAME_IEEE8023; type <= FILTER_FRAME_ETHERNET_II; ++type)
        add([&](FilterSettings& f) { f.frameType = type; });
    add([](FilterSettings& f) { f.protocols.select[PROTOCOL_SELECT_TCP] = 0; });
    add([](FilterSettings& f) { f.protocols.select[PROTOCOL_SELECT_SAP] = 0; });
    add([](FilterSettings& f) {
        f.protocols.select[PROTOCOL_SELECT_USER_DEFINED] = 1;
        f.protocols.select[PROTOCOL_SELECT_OTHER_NETWORK] = 0;
        std::strcpy(f.protocols.userProtocolName, "PPPoE");
        f.protocols.userProtocolType = 0x8864;
        f.protocols.userDsap = 0xF0;
        f.protocols.userSsap = 0xF0;
    });
    add([](FilterSettings& f) {
        f.ipEntries[0] = {1, {{192, 168, 1, 10}}, 1, {{192, 168, 1, 20}}, FILTER_DIRECTION_BOTH};
    });
    add([](FilterSettings& f) {
        f.portEntries[2] = {1, {80, 0}, 0, {0, 0}, FILTER_DIRECTION_B_TO_A};
        f.portReverse = 1;
    });
    add([](FilterSettings& f) {
        f.ip6Entries[0].aSet = 1;
        std::memcpy(f.ip6Entries[0].addrA.bytes, frames::kSrcIp6.data(), 16);
        f.ip6Entries[0].direction = FILTER_DIRECTION_A_TO_B;
    });
    return out;
}

void FilterSeeds() {
    const auto frames = Frames();
    int n = 0;
    for (const Bytes& frame : frames) {
        for (const FilterSettings& filter : Filters(frame))
            Write("filter_match", "seed-" + std::to_string(n++), fuzz::FilterInput(filter, frame));
    }
    n = 0;
    for (const FilterSettings& filter : Filters(frames[0]))
        Write("filter_file", "seed-" + std::to_string(n++), BytesOf(&filter, sizeof filter));
    FilterSettings reset;
    ResetFilter(&reset);
    const Bytes whole = BytesOf(&reset, sizeof reset);
    Write("filter_file", "short", frames::head(whole, sizeof reset - 1));
    Write("filter_file", "long", whole + Bytes(16, 0x41));
    Write("filter_file", "zeros", Bytes(sizeof reset, 0));
    FilterSettings named = reset;
    std::memset(named.protocols.userProtocolName, 'N', sizeof named.protocols.userProtocolName);
    named.protocols.select[PROTOCOL_SELECT_USER_DEFINED] = 1;
    Write("filter_file", "long-name", BytesOf(&named, sizeof named));
}

std::string Lf(std::string text) {
    std::string out;
    for (char c : text) {
        if (c != '\r')
            out += c;
    }
    return out;
}

void AliasSeeds() {
    const std::string files[5] = {
        "SORT=1\r\n001122334455\r\nrouter\r\n0066778899AA\r\nprinter\r\n001122334455\r\ndup\r\n",
        "SORT=3\r\nIPv4\r\n0800\r\n06\r\n06\r\nNetBIOS\r\nFFFF\r\nF0\r\nF0\r\nIPX\r\n8137\r\nE0\r\n"
        "E0\r\n",
        "SORT=0\r\n192.168.1.10\r\nhost\r\n10.0.0.1\r\nrouter\r\n10.1.2\r\npartial\r\n",
        "SORT=1\r\n2001:DB8::1\r\nhost6\r\n:1\r\nloopback\r\nFE80::1:2:3:4:5\r\nlink\r\n",
        "SORT=0\r\n80\r\nhttp\r\n53\r\ndns\r\n65535\r\nlast\r\n99999\r\nbad\r\n",
    };
    for (int list = 0; list < 5; ++list) {
        for (int load = 0; load < 2; ++load) {
            const auto choice = static_cast<uint8_t>(list | (load ? 0x80 : 0));
            const std::string stem = std::to_string(list) + (load ? "-load-" : "-read-");
            const std::string& file = files[list];
            Write("alias_files", stem + "crlf", Bytes{choice} + TextOf(file));
            Write("alias_files", stem + "lf", Bytes{choice} + TextOf(Lf(file)));
            Write("alias_files", stem + "cut",
                  Bytes{choice} + TextOf(file.substr(0, file.size() - 3)));
            Write("alias_files", stem + "long",
                  Bytes{choice} + TextOf("SORT=12\r\n" + std::string(60, 'L') + "\r\n" + file));
            Write("alias_files", stem + "header", Bytes{choice} + TextOf("SORT=0\r\n"));
            Write("alias_files", stem + "empty", Bytes{choice});
        }
    }
}

Bytes PacketImage(uint32_t tag, const Bytes& frame, unsigned defined, bool pastEnd) {
    tw::controls::PacketFile image{};
    std::memcpy(image.kindTag, &tag, 4);
    AttributeMask mask{};
    for (unsigned n = 0; n < defined && n < frame.size(); ++n) {
        image.data[n] = frame[n];
        SetAttribute(&mask, n);
    }
    if (pastEnd)
        SetAttribute(&mask, ATTRIBUTE_MASK_BITS - 1);
    std::memcpy(image.mask, &mask, sizeof mask);
    return BytesOf(&image, sizeof image);
}

void PacketSeeds() {
    const Bytes frame = frames::tcpIpv4(1460);
    for (uint8_t mode = 0; mode < 2; ++mode) {
        const uint32_t own = mode ? tw::controls::kPacketFileTag : tw::controls::kPatternFileTag;
        const uint32_t other = mode ? tw::controls::kPatternFileTag : tw::controls::kPacketFileTag;
        const std::string stem = mode ? "packet-" : "pattern-";
        Write("packet_files", stem + "some", Bytes{mode} + PacketImage(own, frame, 60, false));
        Write("packet_files", stem + "all", Bytes{mode} + PacketImage(own, frame, 1514, true));
        Write("packet_files", stem + "other-tag",
              Bytes{mode} + PacketImage(other, frame, 60, false));
        Write("packet_files", stem + "short",
              Bytes{mode} + frames::head(PacketImage(own, frame, 60, false), 1709));
        for (uint8_t ending = 1; ending < 4; ++ending)
            Write("packet_files", stem + "ending-" + std::to_string(ending),
                  Bytes{static_cast<uint8_t>(mode | ending << 1)} +
                      PacketImage(own, frame, 20, false));
    }
}

Bytes FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A few small frames of different lengths with their times.
struct TimedFrame {
    PacketTime time;
    Bytes frame;
};

std::vector<TimedFrame> CaptureFrames() {
    return {{{9000, 45296789}, frames::udpDns()},
            {{9000, 45296790}, frames::arpRequest()},
            {{1700000000, 999999}, frames::head(frames::tcpIpv4(8), 1)},
            {{0xFFFFFFFF, 0}, frames::icmpEcho()}};
}

void SaveSeed(const std::filesystem::path& work, const std::string& name, size_t count) {
    const auto path = work / (name + ".tnw");
    const auto all = CaptureFrames();
    std::vector<core::CapturePacketRef> refs;
    for (size_t i = 0; i < count && i < all.size(); ++i)
        refs.push_back(
            {all[i].time, static_cast<uint32_t>(all[i].frame.size()), all[i].frame.data()});
    core::SaveCaptureFile(path.string(), {}, refs);
    Write("capture_files", name, FileBytes(path));
}

// A slice (slot bytes 0) or a ring of `ringSlots` slots from the HD capture writer.
void HdSeed(const std::filesystem::path& work, const std::string& name, uint32_t ringSlots,
            size_t records, bool end) {
    const auto path = work / (name + ".tnw");
    core::HdCaptureWriter writer;
    writer.ArmHdCapture(path.string());
    writer.CreateHdCaptureFile(ringSlots ? ringSlots * HD_SLOT_SIZE : 1u << 20, ringSlots ? 1 : 0);
    const auto all = CaptureFrames();
    for (size_t i = 0; i < records; ++i) {
        const TimedFrame& timed = all[i % all.size()];
        Bytes record = BytesOf(&timed.time, sizeof timed.time) + timed.frame;
        writer.WriteHdRecord(record.data(), static_cast<uint32_t>(record.size()));
    }
    if (end) {
        writer.EndHdCaptureFile();
    } else {
        writer.FlushHdRecords();
    }
    Write("capture_files", name, FileBytes(path));
}

void CaptureSeeds() {
    const auto work = g_root / "capture-work";
    std::filesystem::create_directories(work);
    SaveSeed(work, "saved-empty", 0);
    SaveSeed(work, "saved-1", 1);
    SaveSeed(work, "saved-4", 4);
    const Bytes four = FileBytes(work / "saved-4.tnw");
    Write("capture_files", "saved-cut", frames::head(four, four.size() - 15));
    HdSeed(work, "slice-3", 0, 3, true);
    HdSeed(work, "ring-2-of-3", 3, 2, true);
    HdSeed(work, "ring-wrapped", 3, 5, true);
    HdSeed(work, "ring-not-ended", 2, 2, false);
    std::filesystem::remove_all(work);
}

void SetValue(win::HKEY key, const char* name, win::DWORD type, const Bytes& data) {
    win::RegSetValueEx(key, name, 0, type, data.data(), static_cast<win::DWORD>(data.size()));
}

// Keys and values of every kind the file spells, written by the registry itself.
void RegistrySeeds() {
    using namespace win;
    const win_testing::RegistrySandbox sandbox;
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER, "Gone", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                   nullptr);
    RegCloseKey(key);
    RegDeleteKey(HKEY_CURRENT_USER, "Gone");
    Write("registry_file", "empty", FileBytes(sandbox.file(HKEY_CURRENT_USER)));

    RegOpenKeyEx(HKEY_CURRENT_USER, nullptr, 0, KEY_ALL_ACCESS, &key);
    SetValue(key, "", REG_SZ, TextOf(std::string("root\0", 5)));
    RegCloseKey(key);
    RegCreateKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Ostrel\\Tarnwick", 0, nullptr, 0, KEY_ALL_ACCESS,
                   nullptr, &key, nullptr);
    SetValue(key, "InstallDir", REG_SZ, TextOf(std::string("/opt/tarnwick\0", 14)));
    SetValue(key, "PacketNum", REG_DWORD, {0xE8, 0x03, 0, 0});
    SetValue(key, "Export", REG_MULTI_SZ, TextOf(std::string("a\0b c\0\0", 7)));
    SetValue(key, "Blob", REG_BINARY, {0x0A, 0xFF, 0x00});
    SetValue(key, "None", REG_NONE, {});
    SetValue(key, "Quote \"100%\" \xE9", REG_SZ, TextOf(std::string("\t\x7F\0", 3)));
    SetValue(key, "Short dword", REG_DWORD, {1, 2});
    RegCloseKey(key);
    for (const char* path : {"SOFTWARE\\b", "SOFTWARE\\A", "SOFTWARE\\c\\d\\e"}) {
        RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                       nullptr);
        RegCloseKey(key);
    }
    RegCreateKeyEx(HKEY_CURRENT_USER, "Volatile", 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                   nullptr, &key, nullptr);
    RegCloseKey(key);
    Write("registry_file", "keys-and-values", FileBytes(sandbox.file(HKEY_CURRENT_USER)));
}

void FrameSeeds() {
    int n = 0;
    for (const Bytes& frame : Frames()) {
        Write("classifier", "frame-" + std::to_string(n), frame);
        Write("decoder", "frame-" + std::to_string(n), Bytes(9, 0) + frame);
        ++n;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    FilterSeeds();
    AliasSeeds();
    PacketSeeds();
    FrameSeeds();
    CaptureSeeds();
    RegistrySeeds();
    return 0;
}
