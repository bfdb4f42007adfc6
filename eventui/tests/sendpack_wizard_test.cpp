#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "eventcore_testing/send_frame_support.h"
#include "eventrules/sendpack/pack_controls.h"
#include "eventui/frame_builders.h"
#include "eventui/sendpack/page_flow.h"
#include "sendpack_driver.h"
#include "ui/property_sheet.h"
#include "ui_testing/sheet_fit.h"
#include "win/ui.h"
#include "win_testing/build_folder.h"
#include "win_testing/scripted_presenter.h"

namespace {

using namespace eventui::sendpack;

constexpr uint8_t kAdapterMac[6] = {0x02, 0x00, 0x5E, 0x10, 0x20, 0x30};
constexpr uint8_t kDestinationMac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0xAA};
constexpr uint8_t kSource4[4] = {10, 1, 2, 3};
constexpr uint8_t kDestination4[4] = {192, 168, 0, 9};
constexpr uint8_t kTarget4[4] = {10, 1, 2, 200};
constexpr uint8_t kSource6[16] = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
constexpr uint8_t kDestination6[16] = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB};
bool IsIpv6(int kind) {
    return kind == SEND_PACKET_IPV6 || kind >= SEND_PACKET_IPV6_TCP;
}

// Clicks the kind's network and transport buttons on the first page.
void ChooseKind(const WizardDriver& w, int kind) {
    static constexpr int kTransport[] = {
        packctl::select::kNoTransport, packctl::select::kNoTransport, packctl::select::kNoTransport,
        packctl::select::kTcp,         packctl::select::kUdp,         packctl::select::kIcmp,
        packctl::select::kTcp,         packctl::select::kUdp,         packctl::select::kIcmp};
    w.choose(kind == SEND_PACKET_ARP ? packctl::select::kArp
             : IsIpv6(kind)          ? packctl::select::kIpv6
                                     : packctl::select::kIpv4);
    if (kind != SEND_PACKET_ARP)
        w.choose(kTransport[kind]);
}

// Types the same values on whichever page is active, then moves on.
void FillPage(WizardDriver& w) {
    switch (w.pageId()) {
        case IDD_PACK_ADDR:
            w.typeCells(packctl::addr::kDestinationMac, "0011223344AA");
            w.typeIpv4(packctl::addr::kSourceAddress, {"10", "1", "2", "3"});
            w.typeIpv4(packctl::addr::kDestinationAddress, {"192", "168", "0", "9"});
            break;
        case IDD_PACK_ADDR6:
            w.typeCells(packctl::addr::kDestinationMac, "0011223344AA");
            w.typeCells(packctl::addr::kSourceAddress, "20010DB8000000000000000000000001");
            w.typeCells(packctl::addr::kDestinationAddress, "FE8000000000000000000000000000AB");
            break;
        case IDD_PACK_TCP:
            w.type(packctl::transport::kSourcePort, "1025");
            w.type(packctl::transport::kDestinationPort, "80");
            w.type(packctl::tcp::kSequence, "89ABCDEF");
            w.type(packctl::tcp::kAcknowledgment, "1");
            w.type(packctl::tcp::kDataOffset, "24");
            w.choose(packctl::tcp::kSyn);
            w.choose(packctl::tcp::kAck);
            w.type(packctl::tcp::kWindow, "4096");
            w.type(packctl::tcp::kUrgent, "0A0B");
            break;
        case IDD_PACK_UDP:
            w.type(packctl::transport::kSourcePort, "5000");
            w.type(packctl::transport::kDestinationPort, "53");
            w.type(packctl::udp::kDataSize, "100");
            break;
        case IDD_PACK_ICMP:
            w.type(packctl::icmp::kIdentifier, "1234");
            w.type(packctl::icmp::kSequence, "0007");
            break;
        case IDD_PACK_IPV4:
            w.choose(packctl::ipv4::kTosThroughput);
            w.type(packctl::ipv4::kIdentification, "BEEF");
            w.type(packctl::ipv4::kTtl, "64");
            break;
        case IDD_PACK_IPV6:
            w.type(packctl::ipv6::kTrafficClass, "18");
            w.type(packctl::ipv6::kFlowLabel, "ABCDE");
            w.type(packctl::ipv6::kHopLimit, "64");
            break;
        case IDD_PACK_ARP:
            w.typeIpv4(packctl::addr::kSourceAddress, {"10", "1", "2", "3"});
            w.typeIpv4(packctl::addr::kDestinationAddress, {"10", "1", "2", "200"});
            break;
    }
}

void WalkToFinish(WizardDriver& w, int kind) {
    ChooseKind(w, kind);
    for (int page : PagePath(kind)) {
        ASSERT_EQ(w.pageId(), page);
        FillPage(w);
        if (PageNext(page, kind) != 0)
            w.next();
    }
    w.finish();
}

// Gone forward to `page` along the kind's path, with the walk's values.
void ForwardTo(WizardDriver& w, int kind, int page) {
    ChooseKind(w, kind);
    while (w.pageId() != page) {
        FillPage(w);
        const int from = w.pageId();
        w.next();
        ASSERT_NE(w.pageId(), from);
    }
}

// What the walk above typed, as the builders' record.
SendPacketParams ExpectedParams(int kind) {
    SendPacketParams p{};
    p.kind = kind;
    std::memcpy(p.mac.destinationMac, kDestinationMac, 6);
    std::memcpy(p.mac.sourceMac, kAdapterMac, 6);
    static constexpr uint8_t kProtocol[] = {254, 0, 0, 6, 17, 1};
    p.ipv4 = {4, 20, 0x08, 46, 0xBEEF, 2, 0, 64, 0, {}, {}};
    if (!IsIpv6(kind) && kind != SEND_PACKET_ARP)
        p.ipv4.protocol = kProtocol[kind];
    if (kind == SEND_PACKET_IPV4_UDP)
        p.ipv4.totalLength = 128;
    std::memcpy(p.ipv4.sourceAddress, kSource4, 4);
    std::memcpy(p.ipv4.destinationAddress, kDestination4, 4);
    static constexpr std::pair<uint16_t, uint8_t> kIpv6[] = {
        {6, 254}, {20, 6}, {108, 17}, {40, 58}};
    const size_t v6 = kind == SEND_PACKET_IPV6 ? 0 : kind >= 6 ? static_cast<size_t>(kind - 5) : 0;
    p.ipv6 = {6, 18, 0xABCDE, kIpv6[v6].first, kIpv6[v6].second, 64, {}, {}};
    std::memcpy(p.ipv6.sourceAddress, kSource6, 16);
    std::memcpy(p.ipv6.destinationAddress, kDestination6, 16);
    p.tcp = {1025, 80, 0x89ABCDEF, 1, 24, 0x12, 4096, 0x0A0B};
    p.udp = {5000, 53, 100};
    p.icmp = {static_cast<uint8_t>(kind == SEND_PACKET_IPV6_ICMP6 ? 128 : 8), 0, 0x1234, 7};
    p.arp = {1, 0x0800, 6, 4, 1, {}, {}, {}, {}};
    std::memcpy(p.arp.senderMac, kAdapterMac, 6);
    std::memcpy(p.arp.senderAddress, kSource4, 4);
    std::memcpy(p.arp.targetAddress, kTarget4, 4);
    return p;
}

class WizardKinds : public ::testing::TestWithParam<int> {};

TEST_P(WizardKinds, WalkingTheWizardBuildsTheBuildersFrame) {
    const int kind = GetParam();
    win_testing::ScriptedPresenter presenter;
    FrameBuffer frame;
    int length = -7;
    const int result = RunSndPackDlg(frame.bytes.data(), &length, kAdapterMac,
                                     [kind](WizardDriver& w) { WalkToFinish(w, kind); });
    EXPECT_EQ(result, ui::ID_WIZFINISH);
    EXPECT_TRUE(presenter.shown().empty());

    FrameBuffer expected;
    const int expectedLength = BuildFrameOfKind(expected.data(), ExpectedParams(kind));
    ASSERT_EQ(length, expectedLength);
    EXPECT_EQ(std::memcmp(frame.bytes.data(), expected.bytes.data(), static_cast<size_t>(length)),
              0);
    EXPECT_TRUE(frame.untouchedFrom(static_cast<size_t>(length)));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, WizardKinds, ::testing::Range(0, kPacketKinds));

struct Wizard {
    Wizard() : sheet(kAdapterMac), w{sheet} { sheet.show(); }
    win_testing::ScriptedPresenter presenter;
    CSpackSheet sheet;
    WizardDriver w;

    void forwardTo(int kind, int page) { ForwardTo(w, kind, page); }
    size_t warnings1102() const {
        size_t count = 0;
        for (const auto& box : presenter.shown())
            count += box.text == "Invalid data.";
        return count;
    }
};

// Sized for its largest page before the first is shown: every page shows its texts and cells
// whole, the window keeps its size from page to page, and every title fits its title bar.
TEST(Wizard, EveryPageFitsFromTheFirstShow) {
    Wizard z;
    EXPECT_EQ(ui_testing::SheetFaults(z.sheet,
                                      QString::fromStdString(win_testing::BuildPath("screenshots")),
                                      QStringLiteral("wizard_page")),
              QStringList());
}

// Fields are as wide as what they hold, not as wide as the page: an address's four octets stand
// together and a five-digit port is a short field.
TEST(Wizard, FieldsAreSizedForWhatTheyHold) {
    Wizard z;
    z.w.next();
    ASSERT_EQ(z.w.pageId(), IDD_PACK_ADDR);
    const int digit = z.sheet.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int address : {packctl::addr::kSourceAddress, packctl::addr::kDestinationAddress})
        EXPECT_LT(z.w.item<QWidget>(address)->width(), 24 * digit) << address;
    Wizard tcp;
    tcp.forwardTo(SEND_PACKET_IPV4_TCP, IDD_PACK_TCP);
    const std::pair<int, int> fields[] = {{packctl::transport::kSourcePort, 5},
                                          {packctl::transport::kDestinationPort, 5},
                                          {packctl::tcp::kSequence, 8},
                                          {packctl::tcp::kDataOffset, 2}};
    for (const auto& [control, digits] : fields) {
        EXPECT_LT(tcp.w.item<QLineEdit>(control)->width(), (digits + 5) * digit + 16) << control;
    }
}

TEST(Wizard, BackRetracesEveryKindsPathWithItsButtons) {
    for (int kind = 0; kind < kPacketKinds; ++kind) {
        SCOPED_TRACE(kind);
        Wizard z;
        const std::vector<int> path = PagePath(kind);
        z.forwardTo(kind, path.back());
        EXPECT_EQ(z.sheet.windowTitle().toStdString(),
                  z.sheet.GetActivePage()->caption().toStdString());
        EXPECT_TRUE(z.sheet.nextButton()->isHidden());
        EXPECT_TRUE(z.sheet.finishButton()->isEnabled());
        for (size_t i = path.size() - 1; i > 0; --i) {
            ASSERT_EQ(z.w.pageId(), path[i]);
            EXPECT_TRUE(z.sheet.backButton()->isEnabled());
            z.w.back();
        }
        EXPECT_EQ(z.w.pageId(), IDD_PACK_SELECT);
        EXPECT_FALSE(z.sheet.backButton()->isEnabled());
        EXPECT_EQ(z.warnings1102(), 0u);
    }
}

TEST(Wizard, CancelOnAnyPageReturns2AndLeavesTheBufferAlone) {
    std::vector<std::pair<int, int>> stops;  // kind, page
    for (int page : PagePath(SEND_PACKET_IPV4_UDP))
        stops.emplace_back(SEND_PACKET_IPV4_UDP, page);
    for (int page : PagePath(SEND_PACKET_IPV6_TCP))
        stops.emplace_back(SEND_PACKET_IPV6_TCP, page);
    stops.emplace_back(SEND_PACKET_ARP, IDD_PACK_ARP);
    for (const auto& [kind, page] : stops) {
        SCOPED_TRACE(page);
        win_testing::ScriptedPresenter presenter;
        FrameBuffer frame;
        int length = 99;
        const bool escape = page == IDD_PACK_UDP;
        const int result =
            RunSndPackDlg(frame.bytes.data(), &length, kAdapterMac,
                          [&, kind = kind, page = page](WizardDriver& w) {
                              ForwardTo(w, kind, page);
                              if (escape)
                                  QTest::keyClick(&w.sheet, Qt::Key_Escape);
                              else
                                  QTest::mouseClick(w.sheet.cancelButton(), Qt::LeftButton);
                          });
        EXPECT_EQ(result, win::IDCANCEL);
        EXPECT_EQ(length, 0);
        EXPECT_TRUE(frame.untouchedFrom(0));
    }
}

TEST(Wizard, DefaultIpv4FrameIs60BytesWithProtocol254Ttl128AndDontFragment) {
    win_testing::ScriptedPresenter presenter;
    FrameBuffer frame;
    int length = 0;
    std::string identification;
    const int result =
        RunSndPackDlg(frame.bytes.data(), &length, kAdapterMac, [&](WizardDriver& w) {
            w.next();  // IPv4, None
            ASSERT_EQ(w.pageId(), IDD_PACK_ADDR);
            FillPage(w);
            w.next();
            EXPECT_EQ(w.pageId(), IDD_PACK_IPV4);
            EXPECT_EQ(w.text(packctl::ipv4::kTos), "00");
            EXPECT_EQ(w.text(packctl::ipv4::kTotalSize), "46");
            EXPECT_EQ(w.text(packctl::ipv4::kFlags), "2");
            EXPECT_EQ(w.text(packctl::ipv4::kTtl), "128");
            EXPECT_EQ(w.text(packctl::ipv4::kProtocol), "254");
            EXPECT_TRUE(w.item<QRadioButton>(packctl::ipv4::kTosNormal)->isChecked());
            EXPECT_TRUE(w.item<QRadioButton>(packctl::ipv4::kDontFragment)->isChecked());
            identification = w.text(packctl::ipv4::kIdentification);
            w.finish();
        });
    ASSERT_EQ(result, ui::ID_WIZFINISH);
    ASSERT_EQ(length, 60);
    EXPECT_EQ(frame.be16(12), 0x0800);
    EXPECT_EQ(frame.bytes[14], 0x45);
    EXPECT_EQ(frame.be16(16), 46);
    EXPECT_EQ(frame.be16(18), std::stoul(identification, nullptr, 16));
    EXPECT_EQ(frame.bytes[20], 0x40);  // flags 2 in the top three bits
    EXPECT_EQ(frame.bytes[22], 128);
    EXPECT_EQ(frame.bytes[23], 254);
    EXPECT_EQ(std::memcmp(&frame.bytes[6], kAdapterMac, 6), 0);
    EXPECT_TRUE(frame.untouchedFrom(60));
}

TEST(Wizard, UdpDataOf1473IsRefusedAnd1472GivesTotalLength1500) {
    Wizard z;
    z.forwardTo(SEND_PACKET_IPV4_UDP, IDD_PACK_UDP);
    EXPECT_EQ(z.w.text(packctl::udp::kDataSize), "18");
    z.w.type(packctl::udp::kDataSize, "1473");
    z.w.next();
    EXPECT_EQ(z.w.pageId(), IDD_PACK_UDP);
    EXPECT_EQ(z.warnings1102(), 1u);
    z.w.type(packctl::udp::kDataSize, "1472");
    z.w.next();
    ASSERT_EQ(z.w.pageId(), IDD_PACK_IPV4);
    EXPECT_EQ(z.w.text(packctl::ipv4::kTotalSize), "1500");
    EXPECT_EQ(z.w.text(packctl::ipv4::kProtocol), "17");
    z.w.finish();
    EXPECT_EQ(z.sheet.result(), ui::ID_WIZFINISH);
    EXPECT_EQ(z.sheet.params().ipv4.totalLength, 1500);
    EXPECT_EQ(z.sheet.params().udp.dataSize, 1472);
    EXPECT_EQ(z.warnings1102(), 1u);
}

// The UDP length comes from the data size, whatever Total Size is typed on the IPv4 page after it.
TEST(Wizard, UdpLengthIsTheDataSizePlus8WhateverTotalSizeIsTyped) {
    win_testing::ScriptedPresenter presenter;
    FrameBuffer frame;
    int length = 0;
    const int result =
        RunSndPackDlg(frame.bytes.data(), &length, kAdapterMac, [&](WizardDriver& w) {
            ForwardTo(w, SEND_PACKET_IPV4_UDP, IDD_PACK_IPV4);
            EXPECT_EQ(w.text(packctl::ipv4::kTotalSize), "128");
            w.type(packctl::ipv4::kTotalSize, "200");
            w.finish();
        });
    ASSERT_EQ(result, ui::ID_WIZFINISH);
    ASSERT_EQ(length, 214);
    EXPECT_EQ(frame.be16(16), 200);
    EXPECT_EQ(frame.be16(38), 108);
}

TEST(Wizard, Ipv6UdpPayloadLengthHoldsTheDatagram) {
    Wizard z;
    z.forwardTo(SEND_PACKET_IPV6_UDP, IDD_PACK_IPV6);
    EXPECT_EQ(z.w.text(packctl::ipv6::kPayloadLength), "108");
    EXPECT_EQ(z.w.text(packctl::ipv6::kNextHeader), "17");
}

TEST(Wizard, IncompleteMacOrBlankAddressKeepsTheAddressPage) {
    Wizard z;
    z.w.next();
    ASSERT_EQ(z.w.pageId(), IDD_PACK_ADDR);
    z.w.typeCells(packctl::addr::kDestinationMac, "0011223344");  // five bytes
    z.w.typeIpv4(packctl::addr::kSourceAddress, {"10", "1", "2", "3"});
    z.w.typeIpv4(packctl::addr::kDestinationAddress, {"10", "1", "2", "4"});
    z.w.next();
    EXPECT_EQ(z.w.pageId(), IDD_PACK_ADDR);
    EXPECT_EQ(z.warnings1102(), 1u);

    z.w.typeCells(packctl::addr::kDestinationMac, "0011223344AA");
    z.w.item<CIpAddressCtrl>(packctl::addr::kDestinationAddress)->ClearAddress();
    z.w.next();
    EXPECT_EQ(z.w.pageId(), IDD_PACK_ADDR);
    EXPECT_EQ(z.warnings1102(), 2u);
    z.w.typeIpv4(packctl::addr::kDestinationAddress,
                 {"10", "", "", ""});  // partly typed is not blank
    z.w.next();
    EXPECT_EQ(z.w.pageId(), IDD_PACK_IPV4);
    EXPECT_EQ(z.sheet.params().ipv4.destinationAddress[0], 10);

    Wizard six;
    six.w.choose(packctl::select::kIpv6);
    six.w.next();
    ASSERT_EQ(six.w.pageId(), IDD_PACK_ADDR6);
    six.w.typeCells(packctl::addr::kDestinationMac, "0011223344AA");
    six.w.typeCells(packctl::addr::kSourceAddress, "1");
    six.w.next();  // destination IPv6 empty
    EXPECT_EQ(six.w.pageId(), IDD_PACK_ADDR6);
    EXPECT_EQ(six.warnings1102(), 1u);
}

TEST(Wizard, ArpGreysTheTransportsAndItsPageGoesBackToTheTypePage) {
    Wizard z;
    const int transports[] = {packctl::select::kNoTransport, packctl::select::kTcp,
                              packctl::select::kUdp, packctl::select::kIcmp};
    z.w.choose(packctl::select::kTcp);
    z.w.choose(packctl::select::kArp);
    for (int control : transports)
        EXPECT_FALSE(z.w.item<QRadioButton>(control)->isEnabled()) << control;
    z.w.choose(packctl::select::kIpv6);
    for (int control : transports)
        EXPECT_TRUE(z.w.item<QRadioButton>(control)->isEnabled()) << control;
    z.w.choose(packctl::select::kArp);
    z.w.next();
    ASSERT_EQ(z.w.pageId(), IDD_PACK_ARP);
    z.w.back();
    EXPECT_EQ(z.w.pageId(), IDD_PACK_SELECT);
    z.w.next();

    z.w.typeCells(packctl::addr::kSourceMac, "00112233");  // the adapter's MAC cut short
    QTest::keyClick(z.w.item<QWidget>(packctl::addr::kSourceMac), Qt::Key_Delete);
    z.w.finish();
    EXPECT_TRUE(z.sheet.isVisible());
    EXPECT_EQ(z.warnings1102(), 1u);
    z.w.typeCells(packctl::addr::kSourceMac, "0011223344AA");
    z.w.finish();  // blank protocol addresses give 0.0.0.0
    EXPECT_EQ(z.sheet.result(), ui::ID_WIZFINISH);
    const SendArpParams& arp = z.sheet.params().arp;
    EXPECT_EQ(arp.operation, 1);
    EXPECT_EQ(std::memcmp(arp.senderMac, kDestinationMac, 6), 0);
    EXPECT_EQ(std::memcmp(arp.targetAddress, "\0\0\0\0", 4), 0);
}

TEST(Wizard, TcpFieldsClampRefuseAndShowTheFlags) {
    Wizard z;
    z.forwardTo(SEND_PACKET_IPV4_TCP, IDD_PACK_TCP);
    EXPECT_EQ(z.w.text(packctl::transport::kSourcePort), "0");
    EXPECT_EQ(z.w.text(packctl::tcp::kDataOffset), "20");
    EXPECT_EQ(z.w.text(packctl::tcp::kWindow), "8192");
    EXPECT_EQ(z.w.text(packctl::tcp::kUrgent), "0000");
    EXPECT_EQ(z.w.text(packctl::tcp::kSequence).size(), 8u);
    EXPECT_EQ(z.w.text(packctl::tcp::kFlagsText), "00");
    z.w.choose(packctl::tcp::kUrg);
    z.w.choose(packctl::tcp::kFin);
    EXPECT_EQ(z.w.text(packctl::tcp::kFlagsText), "21");
    z.w.choose(packctl::tcp::kUrg);
    EXPECT_EQ(z.w.text(packctl::tcp::kFlagsText), "01");

    z.w.type(packctl::tcp::kDataOffset, "61");
    z.w.next();
    EXPECT_EQ(z.w.pageId(), IDD_PACK_TCP);
    EXPECT_EQ(z.warnings1102(), 1u);
    z.w.type(packctl::tcp::kDataOffset, "15");
    z.w.type(packctl::transport::kSourcePort, "99999");
    z.w.next();
    ASSERT_EQ(z.w.pageId(), IDD_PACK_IPV4);
    EXPECT_EQ(z.sheet.params().tcp.dataOffset, 20);
    EXPECT_EQ(z.sheet.params().tcp.sourcePort, 65535);
    EXPECT_EQ(z.sheet.params().tcp.flags, 0x01);
}

TEST(Wizard, EnteredBoxesSurviveRepaintingAndTooLargeValuesAreRefused) {
    Wizard z;
    z.forwardTo(SEND_PACKET_IPV4_ICMP, IDD_PACK_IPV4);
    EXPECT_EQ(z.w.text(packctl::ipv4::kProtocol), "1");
    z.w.type(packctl::ipv4::kTotalSize, "300");
    z.w.type(packctl::ipv4::kProtocol, "99");
    z.w.choose(packctl::ipv4::kTosDelay);
    EXPECT_EQ(z.w.text(packctl::ipv4::kTos), "10");
    z.w.choose(packctl::ipv4::kFragment);
    EXPECT_EQ(z.w.text(packctl::ipv4::kFlags), "0");
    z.w.page()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(z.w.text(packctl::ipv4::kTotalSize), "300");
    EXPECT_EQ(z.w.text(packctl::ipv4::kProtocol), "99");

    z.w.type(packctl::ipv4::kTtl, "256");
    z.w.finish();
    EXPECT_TRUE(z.sheet.isVisible());
    EXPECT_EQ(z.warnings1102(), 1u);
    z.w.type(packctl::ipv4::kTtl, "255");
    z.w.type(packctl::ipv4::kFlags, "8");
    z.w.finish();
    EXPECT_TRUE(z.sheet.isVisible());
    EXPECT_EQ(z.warnings1102(), 2u);

    // Coming back to the page takes the lengths of the earlier pages again.
    z.w.back();
    z.w.next();
    EXPECT_EQ(z.w.text(packctl::ipv4::kTotalSize), "46");
    EXPECT_EQ(z.w.text(packctl::ipv4::kProtocol), "1");
    EXPECT_EQ(z.w.text(packctl::ipv4::kTtl), "255");
    z.w.type(packctl::ipv4::kFlags, "0");
    z.w.finish();
    EXPECT_EQ(z.sheet.result(), ui::ID_WIZFINISH);
    EXPECT_EQ(z.sheet.params().ipv4.typeOfService, 0x10);
    EXPECT_EQ(z.sheet.params().ipv4.flags, 0);
    EXPECT_EQ(z.sheet.params().ipv4.ttl, 255);
}

TEST(Wizard, Ipv6PageRefusesWhatDoesNotFitAndIcmpShowsItsType) {
    Wizard z;
    z.forwardTo(SEND_PACKET_IPV6_ICMP6, IDD_PACK_ICMP);
    EXPECT_EQ(z.w.text(packctl::icmp::kIdentifier), "0100");
    EXPECT_EQ(z.w.text(packctl::icmp::kSequence), "0400");
    z.w.next();
    ASSERT_EQ(z.w.pageId(), IDD_PACK_IPV6);
    EXPECT_EQ(z.w.text(packctl::ipv6::kTrafficClass), "00");
    EXPECT_EQ(z.w.text(packctl::ipv6::kFlowLabel), "00000");
    EXPECT_EQ(z.w.text(packctl::ipv6::kPayloadLength), "40");
    EXPECT_EQ(z.w.text(packctl::ipv6::kNextHeader), "58");
    EXPECT_EQ(z.w.text(packctl::ipv6::kHopLimit), "128");
    z.w.type(packctl::ipv6::kTrafficClass, "256");
    z.w.finish();
    EXPECT_TRUE(z.sheet.isVisible());
    EXPECT_EQ(z.warnings1102(), 1u);
    z.w.type(packctl::ipv6::kTrafficClass, "255");
    z.w.type(packctl::ipv6::kPayloadLength, "3");
    z.w.finish();
    EXPECT_EQ(z.sheet.result(), ui::ID_WIZFINISH);
    EXPECT_EQ(z.sheet.params().ipv6.payloadLength, 6);
    EXPECT_EQ(z.sheet.params().icmp.type, 128);
}

}  // namespace

// After "Invalid data." the caret stands in the first refused box, not in the box typed last,
// whether Next or Finish was refused and whatever kind of box it is.
TEST(Wizard, ARefusalFocusesTheFirstRefusedBox) {
    struct Case {
        const char* what;
        int kind;
        int page;
        std::function<void(const WizardDriver&)> fill;
        int refused;
    };
    const Case cases[] = {
        {"IPv4 flags before TTL and protocol", SEND_PACKET_IPV4, IDD_PACK_IPV4,
         [](const WizardDriver& w) {
             w.type(packctl::ipv4::kFlags, "8");
             w.type(packctl::ipv4::kTtl, "256");
             w.type(packctl::ipv4::kProtocol, "300");
         },
         packctl::ipv4::kFlags},
        {"TCP data offset before window", SEND_PACKET_IPV4_TCP, IDD_PACK_TCP,
         [](const WizardDriver& w) {
             w.type(packctl::tcp::kDataOffset, "61");
             w.type(packctl::tcp::kWindow, "70000");
             w.type(packctl::tcp::kUrgent, "1");
         },
         packctl::tcp::kDataOffset},
        {"destination MAC cells before the addresses", SEND_PACKET_IPV4, IDD_PACK_ADDR,
         [](const WizardDriver& w) {
             w.typeCells(packctl::addr::kDestinationMac, "0011223344");
             w.typeIpv4(packctl::addr::kSourceAddress, {"10", "1", "2", "3"});
             w.typeIpv4(packctl::addr::kDestinationAddress, {"10", "1", "2", "4"});
         },
         packctl::addr::kDestinationMac},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wizard z;
        z.sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&z.sheet));
        z.forwardTo(c.kind, c.page);
        c.fill(z.w);
        if (PageNext(c.page, c.kind) == 0)
            z.w.finish();
        else
            z.w.next();
        ASSERT_EQ(z.w.pageId(), c.page);
        EXPECT_EQ(z.warnings1102(), 1u);
        QWidget* refused = z.w.item<QWidget>(c.refused);
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(QApplication::focusWidget(),
                  refused->focusProxy() ? refused->focusProxy() : refused);
    }
}
