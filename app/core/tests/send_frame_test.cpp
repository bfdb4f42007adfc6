#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "core/send/correct_frame.h"
#include "core/send/frame_take.h"
#include "core/send/hand_over_packet.h"
#include "core/send/ipv6_upper_layer.h"
#include "core/send/send_settings.h"
#include "core/send/send_start.h"
#include "protodec/classifier.h"
#include "win/clock.h"
#include "win_testing/scripted_presenter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Ethernet II, then the IP header and a transport header whose length and checksum fields hold
// junk, so that a field Correct misses shows.
Bytes Ipv4Frame(uint8_t protocol, uint32_t n, uint16_t flagsAndOffset = 0) {
    Bytes f(n, 0x5A);
    const uint8_t head[] = {2,
                            0,
                            0,
                            0,
                            0,
                            2,
                            2,
                            0,
                            0,
                            0,
                            0,
                            1,
                            0x08,
                            0x00,
                            0x45,
                            0,
                            0,
                            99,
                            0,
                            1,
                            static_cast<uint8_t>(flagsAndOffset >> 8),
                            static_cast<uint8_t>(flagsAndOffset),
                            64,
                            protocol,
                            0x12,
                            0x34,
                            10,
                            0,
                            0,
                            1,
                            10,
                            0,
                            0,
                            2};
    std::memcpy(f.data(), head, sizeof head);
    f[34 + 12] = 0x50;  // TCP data offset, if TCP
    return f;
}

// IPv6 with `hopByHop` option headers of 8 bytes each before the upper layer.
Bytes Ipv6Frame(uint8_t nextHeader, uint32_t n, int hopByHop = 0) {
    Bytes f(n, 0x5A);
    const uint8_t head[] = {2, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 1, 0x86, 0xDD, 0x60, 0, 0, 0, 0, 7};
    std::memcpy(f.data(), head, sizeof head);
    f[20] = hopByHop ? 0 : nextHeader;
    f[21] = 64;
    for (int i = 0; i < 16; ++i) {
        f[22 + i] = static_cast<uint8_t>(0x20 + i);
        f[38 + i] = static_cast<uint8_t>(0x40 + i);
    }
    uint32_t at = 54;
    for (int i = 0; i < hopByHop; ++i, at += 8) {
        f[at] = i + 1 < hopByHop ? 0 : nextHeader;
        f[at + 1] = 0;
    }
    if (at + 12 < n)
        f[at + 12] = 0x50;  // TCP data offset, if TCP
    return f;
}

// An option header that claims more bytes than the frame holds.
Bytes CutOptionFrame() {
    Bytes f = Ipv6Frame(17, 80, 1);
    f[55] = 8;
    return f;
}

uint32_t Be16(const Bytes& f, size_t at) {
    return uint32_t{f[at]} << 8 | f[at + 1];
}

PacketCheckInfo Classified(const Bytes& f) {
    PacketCheckInfo info{};
    CheckPacket(f.data(), static_cast<int>(f.size()), &info);
    return info;
}

struct CorrectCase {
    const char* name;
    Bytes frame;
    uint32_t transport;  // 0: no UDP length to check
    bool udp;
};

TEST(CorrectFrameTest, CorrectedFramesClassifyWithoutChecksumErrors) {
    const CorrectCase cases[] = {
        {"IPv4 UDP", Ipv4Frame(17, 80), 34, true},
        {"IPv4 TCP", Ipv4Frame(6, 90), 34, false},
        {"IPv4 ICMP", Ipv4Frame(1, 60), 34, false},
        {"IPv6 TCP", Ipv6Frame(6, 100), 54, false},
        {"IPv6 UDP", Ipv6Frame(17, 70), 54, true},
        {"IPv6 ICMPv6", Ipv6Frame(58, 66), 54, false},
        {"IPv6 Hop-by-Hop UDP", Ipv6Frame(17, 90, 2), 70, true},
    };
    for (const CorrectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes f = c.frame;
        ASSERT_TRUE(core::CorrectFrame(f.data(), static_cast<uint32_t>(f.size())));
        const PacketCheckInfo info = Classified(f);
        EXPECT_EQ(info.checksumFlags, 0);
        if (info.protocolCode == PROTO_IP) {
            EXPECT_EQ(Be16(f, 16), f.size() - 14);
        } else {
            EXPECT_EQ(Be16(f, 18), f.size() - 54);
        }
        if (c.udp) {
            EXPECT_EQ(Be16(f, c.transport + 4), f.size() - c.transport);
        }
    }
}

TEST(CorrectFrameTest, FragmentsAndOtherUpperLayersStayAsTheyWere) {
    const CorrectCase cases[] = {
        {"IPv6 no next header", Ipv6Frame(59, 80), 0, false},
        {"IPv4 later fragment", Ipv4Frame(17, 80, 0x0010), 0, false},
        {"IPv4 first fragment", Ipv4Frame(17, 80, 0x2000), 0, false},
        {"IPv6 cut option header", CutOptionFrame(), 0, false},
        {"ARP", Bytes(60, 0), 0, false},
    };
    for (const CorrectCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes f = c.frame;
        EXPECT_FALSE(core::CorrectFrame(f.data(), static_cast<uint32_t>(f.size())));
        EXPECT_EQ(f, c.frame);
    }
}

TEST(CorrectFrameTest, AFrameCutInsideItsTcpHeaderGetsItsIpv4FieldsOnly) {
    const Bytes before = Ipv4Frame(6, 50);
    Bytes f = before;
    ASSERT_TRUE(core::CorrectFrame(f.data(), 50));
    EXPECT_EQ(Be16(f, 16), 36u);
    EXPECT_EQ(Classified(f).checksumFlags, 0);
    EXPECT_TRUE(std::equal(f.begin() + 34, f.end(), before.begin() + 34));
}

TEST(CorrectFrameTest, UpperLayerStepsOverEveryHopByHopHeader) {
    Bytes f = Ipv6Frame(6, 100, 3);
    auto upper = core::FindIpv6UpperLayer(tw::FrameView(f.data(), f.size()), 14);
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->offset, 78u);
    EXPECT_EQ(upper->nextHeader, 6);
    EXPECT_FALSE(core::FindIpv6UpperLayer(tw::FrameView(f.data(), 60), 14));
}

// The packet editor as far as taking its frame goes.
struct FakeEditor {
    int content = 1, pairs = 1, noGap = 1;
    uint32_t defined = 60;
    int HasContent() const { return content; }
    int CheckPairs() const { return pairs; }
    int CheckNoGap() const { return noGap; }
    void GetData(uint8_t* data, AttributeMask* mask) const {
        ClearAttribute(mask);
        for (uint32_t i = 0; i < defined; ++i) {
            data[i] = static_cast<uint8_t>(i);
            SetAttribute(mask, i);
        }
    }
};

TEST(TakeEditorFrameTest, RefusesEmptyBrokenAndShortFrames) {
    struct Case {
        const char* name;
        FakeEditor editor;
        const char* warning;  // nullptr: none shown by the panel
        uint32_t length;      // 0: refused
    } cases[] = {
        {"empty", {0, 1, 1, 0}, "Invalid packet.", 0},
        {"unpaired digit", {1, 0, 1, 60}, nullptr, 0},
        {"gap", {1, 1, 0, 60}, nullptr, 0},
        {"59 bytes", {1, 1, 1, 59}, "The packet length must be more than 60 bytes.", 0},
        {"60 bytes", {1, 1, 1, 60}, nullptr, 60},
        {"full", {1, 1, 1, 1514}, nullptr, 1514},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win_testing::ScriptedPresenter presenter;
        auto frame = core::TakeEditorFrame(c.editor);
        EXPECT_EQ(frame ? frame->length : 0, c.length);
        auto shown = presenter.shown();
        ASSERT_EQ(shown.size(), c.warning ? 1u : 0u);
        if (c.warning) {
            EXPECT_EQ(shown[0].text, c.warning);
        }
    }
}

TEST(TakeEditorFrameTest, LengthEndsAtTheFirstUndefinedByte) {
    AttributeMask mask;
    ClearAttribute(&mask);
    for (unsigned i : {0u, 1u, 2u, 4u})
        SetAttribute(&mask, i);
    EXPECT_EQ(core::DefinedLength(mask), 3u);
}

class FixedClock : public win::Clock {
  public:
    std::chrono::system_clock::time_point now() const override {
        return std::chrono::system_clock::time_point(std::chrono::microseconds(1700000000123456));
    }
    std::chrono::milliseconds sinceBoot() const override { return {}; }
};

TEST(HandOverPacketTest, ClassifiedCopyStampedFromOneReading) {
    FixedClock clock;
    const win::Clock* previous = win::SetClock(&clock);
    Bytes f = Ipv4Frame(17, 64);
    auto entry = core::MakeHandOverPacket(f.data(), 64);
    win::SetClock(previous);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->length, 64u);
    EXPECT_EQ(Bytes(entry->frame.get(), entry->frame.get() + 64), f);
    EXPECT_EQ(entry->info->protocolCode, PROTO_IP);
    EXPECT_EQ(entry->time.timeHigh, 1700000000u);
    EXPECT_EQ(entry->time.timeLow, 123456u);
}

TEST(SendSettingsTest, IntervalAndCountRanges) {
    struct Case {
        const char* interval;
        bool counter;
        const char* count;
        int error;
        uint32_t ms, times;
    } cases[] = {
        {"0", true, "1", 0, 0, 1},         {"99999", true, "999999999", 0, 99999, 999999999},
        {"5", false, "", 0, 5, 0},         {"1", true, "0", 1102, 0, 0},
        {"1", true, "", 1102, 0, 0},       {"", true, "1", 1102, 0, 0},
        {"100000", true, "1", 1102, 0, 0}, {"1", true, "1000000000", 1102, 0, 0},
        {"1", true, "-3", 1102, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.interval) + "/" + c.count);
        auto read = core::ReadSendSettings(c.interval, c.counter, c.count);
        if (c.error) {
            EXPECT_EQ(std::get<int>(read), c.error);
            continue;
        }
        const auto& settings = std::get<core::SendSettings>(read);
        EXPECT_EQ(settings.intervalMs, c.ms);
        EXPECT_EQ(settings.count, c.times);
    }
    EXPECT_EQ(core::SendCountText(0), "0");
    EXPECT_EQ(core::SendCountText(4294967295u), "4,294,967,295");
}

TEST(SendStartTest, StartTakesTheFrameThenTheFields) {
    win_testing::ScriptedPresenter presenter;
    FakeEditor shortFrame{1, 1, 1, 59};
    EXPECT_FALSE(core::PrepareSend(shortFrame, "1", true, "5"));
    FakeEditor editor{1, 1, 1, 64};
    EXPECT_FALSE(core::PrepareSend(editor, "1", true, "0"));
    auto shown = presenter.shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "The packet length must be more than 60 bytes.");
    EXPECT_EQ(shown[1].text, "Invalid data.");
    auto plan = core::PrepareSend(editor, "250", false, "");
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->frame.size(), 64u);
    EXPECT_EQ(plan->frame[63], 63);
    EXPECT_EQ(plan->intervalMs, 250u);
    EXPECT_EQ(plan->count, 0u);

    presenter.clear();
    core::ReportSendDone(0);
    core::ReportSendDone(3);
    shown = presenter.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Transmission error.");
}

}  // namespace
