#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "captureui/capture_view.h"
#include "captureui/capture_window.h"
#include "command_pictures.h"
#include "core/decoder/decoder_commands.h"
#include "decoderui/child_frame.h"
#include "decoderui/decoder_dialogs.h"
#include "decoderui/decoder_views.h"
#include "decoderui/decoder_window.h"
#include "decoderui/quendle_doc.h"
#include "drivers/testing.h"
#include "eventrules/sendpack/pack_controls.h"
#include "eventui/eventdlg/event_set_dlg.h"
#include "eventui/sendpack/page_flow.h"
#include "filterui/controls/packet_edit.h"
#include "monitors/monitor_frames.h"
#include "monitorsui/event_view.h"
#include "monitorsui/history_report_dlg.h"
#include "monitorsui/history_view.h"
#include "monitorsui/ip_select.h"
#include "monitorsui/monitor_windows.h"
#include "monitorsui/network_pages_ui.h"
#include "monitorsui/network_window.h"
#include "monitorsui/station_view.h"
#include "monitorsui/tcpseq_window.h"
#include "monitorsui/traffic_view.h"
#include "monitorsui/traffic_windows.h"
#include "netutil/attribute_mask.h"
#include "netutil/numbers.h"
#include "running_program.h"
#include "send_test_frames.h"
#include "sendpack_driver.h"
#include "sendui/send_window.h"
#include "settingsui/env_pages.h"
#include "settingsui/set_env.h"
#include "shell/shell_ids.h"
#include "shell_fixture.h"
#include "ui/dialog_item.h"
#include "win_testing/temp_dir.h"
#include "window_types.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The program's adapter and the other station on the same simulated segment.
constexpr size_t kOtherStation = 1;
// The decoder window's Tools menu command that launches the TCP Sequencer.
constexpr win::UINT kTcpSequencer = 32778;
// Export of the active monitor window's File menu.
constexpr win::UINT kMonitorExport = 32787;

// Ethernet II and IPv4 between 10.0.0.<src> and 10.0.0.<dst>; `payload` follows the IP header.
Bytes Ipv4(uint8_t dst, uint8_t src, uint8_t protocol, const Bytes& payload) {
    Bytes f = {0x02, 0, 0, 0, 0, dst, 0x02, 0, 0, 0, 0, src, 0x08, 0x00};
    const size_t ipLength = 20 + payload.size();
    const uint8_t ip[] = {0x45,
                          0,
                          uint8_t(ipLength >> 8),
                          uint8_t(ipLength),
                          0,
                          1,
                          0,
                          0,
                          64,
                          protocol,
                          0,
                          0,
                          10,
                          0,
                          0,
                          src,
                          10,
                          0,
                          0,
                          dst};
    f.reserve(std::max<size_t>(60, 14 + ipLength));
    f.insert(f.end(), std::begin(ip), std::end(ip));
    f.insert(f.end(), payload.begin(), payload.end());
    if (f.size() < 60)
        f.resize(60, 0);
    return f;
}

Bytes Tcp(uint8_t dst, uint8_t src, uint16_t srcPort, uint16_t dstPort, uint32_t seq, uint32_t ack,
          uint8_t flags, size_t data = 0) {
    Bytes t = {uint8_t(srcPort >> 8),
               uint8_t(srcPort),
               uint8_t(dstPort >> 8),
               uint8_t(dstPort),
               uint8_t(seq >> 24),
               uint8_t(seq >> 16),
               uint8_t(seq >> 8),
               uint8_t(seq),
               uint8_t(ack >> 24),
               uint8_t(ack >> 16),
               uint8_t(ack >> 8),
               uint8_t(ack),
               0x50,
               flags,
               0x20,
               0x00,
               0,
               0,
               0,
               0};
    t.resize(t.size() + data, 0x61);
    return Ipv4(dst, src, 6, t);
}

Bytes Dns(uint8_t dst, uint8_t src, uint16_t id) {
    const Bytes udp = {0x04,        0x01, 0x00, 0x35, 0x00, 0x14, 0, 0, uint8_t(id >> 8),
                       uint8_t(id), 0x01, 0x00, 0,    1,    0,    0, 0, 0,
                       0,           0};
    return Ipv4(dst, src, 17, udp);
}

Bytes Icmp(uint8_t dst, uint8_t src) {
    return Ipv4(dst, src, 1, {8, 0, 0, 0, 0, 1, 0, 1});
}

Bytes Arp(uint8_t sender, uint8_t target) {
    Bytes f = {0xFF, 0xFF, 0xFF, 0xFF,   0xFF, 0xFF, 0x02, 0, 0,    0, 0,  sender, 0x08, 0x06,
               0,    1,    0x08, 0,      6,    4,    0,    1, 0x02, 0, 0,  0,      0,    sender,
               10,   0,    0,    sender, 0,    0,    0,    0, 0,    0, 10, 0,      0,    target};
    f.resize(60, 0);
    return f;
}

constexpr uint8_t TCP_FIN = 0x01, TCP_SYN = 0x02, TCP_PSH = 0x08, TCP_ACK = 0x10;

// TCP sessions with their handshakes and closes, interleaved with DNS, ARP and ICMP.
struct TrafficMix {
    std::vector<Bytes> frames;
    size_t tcp = 0;
    size_t icmp = 0;
    uint64_t bytes = 0;
    uint64_t tcpBytes = 0;
};

constexpr int kSessions = 95;
constexpr int kClients = 5;
constexpr size_t kMixFrames = 2000;

TrafficMix MakeMix() {
    TrafficMix mix;
    auto tcp = [&](Bytes frame) {
        mix.tcpBytes += frame.size();
        mix.frames.push_back(std::move(frame));
        ++mix.tcp;
    };
    auto icmp = [&](Bytes frame) {
        mix.frames.push_back(std::move(frame));
        ++mix.icmp;
    };
    for (int session = 0; session < kSessions; ++session) {
        const uint8_t client = uint8_t(10 + session % kClients), server = 100;
        const uint16_t port = uint16_t(1024 + session);
        uint32_t c = 1000u * session, s = 500000u + session;
        tcp(Tcp(server, client, port, 80, c, 0, TCP_SYN));
        tcp(Tcp(client, server, 80, port, s, c + 1, TCP_SYN | TCP_ACK));
        tcp(Tcp(server, client, port, 80, ++c, ++s, TCP_ACK));
        for (int segment = 0; segment < 4; ++segment) {
            tcp(Tcp(server, client, port, 80, c, s, TCP_PSH | TCP_ACK, 40));
            c += 40;
            tcp(Tcp(client, server, 80, port, s, c, TCP_PSH | TCP_ACK, 200));
            s += 200;
            mix.frames.push_back(Dns(53, client, uint16_t(session * 8 + segment)));
        }
        tcp(Tcp(server, client, port, 80, c, s, TCP_FIN | TCP_ACK));
        tcp(Tcp(client, server, 80, port, s, c + 1, TCP_FIN | TCP_ACK));
        tcp(Tcp(server, client, port, 80, c + 1, s + 1, TCP_ACK));
        mix.frames.push_back(Arp(client, server));
        icmp(Icmp(server, client));
        icmp(Icmp(client, server));
    }
    // Each client asks once more for the server's address.
    for (uint8_t client = 10; mix.frames.size() < kMixFrames; ++client)
        mix.frames.push_back(Arp(client, 100));
    for (const Bytes& f : mix.frames)
        mix.bytes += f.size();
    return mix;
}

class ScriptedPattern : public core::SearchPatternSource {
  public:
    explicit ScriptedPattern(Bytes bytes) : bytes_(std::move(bytes)) {}
    int AskPattern(char* pattern) override {
        std::memcpy(pattern, bytes_.data(), bytes_.size());
        return static_cast<int>(bytes_.size());
    }

  private:
    Bytes bytes_;
};

// Every session's frames are in the capture: the handshake, eight segments and the close.
constexpr int kTcpPerSession = 14;
// Five clients, the server, the name server and the broadcast address.
constexpr int kStations = 8;

std::vector<Bytes> TcpFramesOf(const TrafficMix& mix) {
    std::vector<Bytes> tcp;
    for (const Bytes& f : mix.frames)
        if (f[12] == 0x08 && f[13] == 0x00 && f[23] == 6)
            tcp.push_back(f);
    return tcp;
}

std::vector<Bytes> PacketsOf(const core::DecoderDocument& data) {
    std::vector<Bytes> packets;
    for (uint32_t i = 0; i < data.PacketCount(); ++i) {
        const core::PacketEntry* p = data.PacketAt(i);
        packets.emplace_back(p->frame.get(), p->frame.get() + p->length);
    }
    return packets;
}

// A filter that keeps only one protocol over IPv4.
FilterSettings OnlyProtocol(unsigned kept) {
    FilterSettings only;
    ResetFilter(&only);
    for (unsigned byte : {PROTOCOL_SELECT_ARP, PROTOCOL_SELECT_RARP, PROTOCOL_SELECT_IPX,
                          PROTOCOL_SELECT_OTHER_NETWORK, PROTOCOL_SELECT_TCP, PROTOCOL_SELECT_UDP,
                          PROTOCOL_SELECT_ICMP, PROTOCOL_SELECT_IGMP, PROTOCOL_SELECT_OTHER_IP,
                          PROTOCOL_SELECT_IPV6})
        only.protocols.select[byte] = byte == kept;
    return only;
}

uint64_t Number(QString text) {
    return text.remove(',').toULongLong();
}

// The filter events the Event Log lists, merged or not.
uint64_t FilterEventsShown(const monitorsui::CEventView& events) {
    uint64_t count = 0;
    const QAbstractItemModel& rows = *events.model();
    for (int row = 0; row < rows.rowCount(); ++row)
        if (rows.index(row, 2).data().toString() == "Filter Event")
            count += Number(rows.index(row, 3).data().toString());
    return count;
}

uint64_t PacketsOfDay(const core::CTrafficHistory& day) {
    uint64_t packets = 0;
    for (uint32_t second = 0; second < core::HISTORY_SECONDS; ++second)
        packets += day.packets[second];
    return packets;
}

// The wizard's pages for a UDP frame over IPv4 from this station to the other one.
void WalkUdpToTheOtherStation(WizardDriver& wizard) {
    using namespace eventui::sendpack;
    wizard.choose(packctl::select::kIpv4);
    wizard.choose(packctl::select::kUdp);
    char mac[13];
    const drivers::StationAddress other = drivers::testing::AdapterAddress(kOtherStation);
    std::snprintf(mac, sizeof mac, "%02X%02X%02X%02X%02X%02X", other[0], other[1], other[2],
                  other[3], other[4], other[5]);
    for (int page : PagePath(SEND_PACKET_IPV4_UDP)) {
        ASSERT_EQ(wizard.pageId(), page);
        if (page == IDD_PACK_ADDR) {
            wizard.typeCells(packctl::addr::kDestinationMac, mac);
            wizard.typeIpv4(packctl::addr::kSourceAddress, {"10", "0", "0", "1"});
            wizard.typeIpv4(packctl::addr::kDestinationAddress, {"10", "0", "0", "2"});
        } else if (page == IDD_PACK_IPV4) {
            wizard.type(packctl::ipv4::kTtl, "64");
        } else if (page == IDD_PACK_UDP) {
            wizard.type(packctl::transport::kSourcePort, "5000");
            wizard.type(packctl::transport::kDestinationPort, "7");
            wizard.type(packctl::udp::kDataSize, "100");
        }
        if (PageNext(page, SEND_PACKET_IPV4_UDP) != 0)
            wizard.next();
    }
    wizard.finish();
}

// The defined bytes of the packet editor.
Bytes EditorBytes(CPacketEdit& editor) {
    uint8_t data[tw::controls::kFrameBytes] = {};
    AttributeMask mask;
    editor.GetData(data, &mask);
    Bytes bytes;
    for (unsigned i = 0; i < tw::controls::kFrameBytes && CheckAttribute(&mask, i); ++i)
        bytes.push_back(data[i]);
    return bytes;
}

// The ones' complement sum of the IPv4 header: all ones when its checksum is right.
uint32_t Ipv4HeaderSum(const Bytes& frame) {
    uint32_t sum = 0;
    for (size_t i = 14; i < 34; i += 2)
        sum += uint32_t(frame[i] << 8 | frame[i + 1]);
    while (sum > 0xFFFF)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return sum;
}

// The rows whose text in the column of this title starts with `text`.
int RowsWith(const QAbstractItemModel& rows, const QString& title, const QString& text) {
    int column = 0;
    while (column < rows.columnCount() &&
           rows.headerData(column, Qt::Horizontal).toString() != title)
        ++column;
    EXPECT_LT(column, rows.columnCount()) << title.toStdString();
    int count = 0;
    for (int row = 0; row < rows.rowCount(); ++row)
        count += rows.index(row, column).data().toString().startsWith(text);
    return count;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
}

// A count as the windows show it; short numbers are left as they are.
std::string Commas(uint64_t value) {
    const std::string digits = std::to_string(value);
    char text[40] = {};
    digits.copy(text, sizeof text - 1);
    AddComma(digits.c_str(), text);
    return text;
}

QStringList PaneTexts(decoderui::CChildFrame* frame) {
    QStringList texts;
    for (int id : {59146, 59144, 59142, 59143})
        texts << frame->findChild<QLabel*>(QString("Pane%1").arg(id))->text();
    return texts;
}

// The program as it starts, with every window type registered.
class Scenario : public RunningProgram {
  protected:
    void Shot(const char* name) {
        Settle(20);
        EXPECT_TRUE(frame->grab().save(ScreenshotPath(name)));
    }
    size_t Captured() {
        std::lock_guard lock(app.m_Engine.GlobalLock());
        return app.m_Engine.CapturedPackets().size();
    }
    decoderui::CChildFrame* LastDecoder() const {
        if (app.m_DecoderFrames.empty())
            return nullptr;
        return dynamic_cast<decoderui::CChildFrame*>(app.m_DecoderFrames.back().data());
    }
    // Capture panel: a TCP-only filter, start, the mix from the other station, stop.
    void CaptureTcpOf(const TrafficMix& mix) {
        ASSERT_TRUE(frame->Router().Route(shell::ID_CAPTURE_PANEL));
        Settle(10);
        ASSERT_TRUE(app.m_pCaptureFrame);
        captureui::CCaptureView& view =
            dynamic_cast<captureui::CCaptureFormView&>(*app.m_pCaptureFrame->GetActiveView())
                .form();
        view.Panel().Filter() = OnlyProtocol(PROTOCOL_SELECT_TCP);
        view.Panel().OnFilterChanged();
        ASSERT_TRUE(view.Panel().FilterSet());
        auto* start = dynamic_cast<QPushButton*>(view.GetDlgItem(captureui::IDC_START_CAPTURE));
        ASSERT_NE(start, nullptr);
        start->click();
        ASSERT_EQ(app.m_Engine.CaptureState(), core::CAPTURE_RUNNING);
        for (const Bytes& f : mix.frames)
            ASSERT_TRUE(drivers::testing::Transmit(kOtherStation, f));
        ASSERT_TRUE(SettleUntil([&] { return Captured() >= mix.tcp; }));
        Settle(50);
        EXPECT_EQ(Captured(), mix.tcp);
        view.OnTimer();
        // The panel's four counts as it shows them.
        const std::pair<int, std::string> counts[] = {
            {captureui::IDC_RECEIVED_PACKETS, Commas(mix.frames.size())},
            {captureui::IDC_CAPTURED_PACKETS, Commas(mix.tcp)},
            {captureui::IDC_RECEIVED_KBYTES, Commas(ByteToKbyteL(mix.bytes))},
            {captureui::IDC_CAPTURED_KBYTES, Commas(ByteToKbyteL(mix.tcpBytes))},
        };
        for (const auto& [control, text] : counts) {
            auto* label = dynamic_cast<QLabel*>(view.GetDlgItem(control));
            ASSERT_NE(label, nullptr) << control;
            EXPECT_EQ(label->text().toStdString(), text) << control;
        }
        Shot("scenario_2_capturing.png");
        start->click();
        EXPECT_EQ(app.m_Engine.CaptureState(), core::CAPTURE_IDLE);
        Settle(20);
    }

    // Every monitor window opens from its command, follows the mix sent again and exports what
    // it shows where it has an export.
    void MonitorsFollowTheTraffic(const TrafficMix& mix, const std::filesystem::path& dir) {
        for (win::UINT id :
             {shell::ID_NETWORK_INFORMATION, shell::ID_STATION_INFORMATION, shell::ID_EVENT_LOG,
              shell::ID_TRAFFIC_INFORMATION, shell::ID_TRAFFIC_HISTORY})
            ASSERT_TRUE(frame->Router().Route(id)) << id;
        Settle(20);
        for (ui::CChildFrame* child :
             {app.m_pNetworkFrame.data(), app.m_pStationFrame.data(), app.m_pEventFrame.data(),
              app.m_pTrafficFrame.data(), app.m_pHistoryFrame.data()})
            ASSERT_NE(child, nullptr);
        auto* network =
            dynamic_cast<monitorsui::CNetworkView*>(app.m_pNetworkFrame->GetActiveView());
        ASSERT_NE(network, nullptr);
        network->sheet()->tabBar()->setCurrentIndex(5);
        auto* ipPage = dynamic_cast<monitorsui::CNetDistributionPage*>(network->page(5));
        ASSERT_NE(ipPage, nullptr);
        QTreeWidgetItem* tcpLine = nullptr;
        for (int i = 0; i < ipPage->detailList()->topLevelItemCount(); ++i)
            if (ipPage->detailList()->topLevelItem(i)->text(0) == "TCP")
                tcpLine = ipPage->detailList()->topLevelItem(i);
        ASSERT_NE(tcpLine, nullptr);
        auto* stations = app.m_pStationFrame->findChild<monitorsui::CStationView*>();
        ASSERT_NE(stations, nullptr);
        auto* eventWnd = dynamic_cast<monitorsui::CEventWnd*>(app.m_pEventFrame->GetActiveView());
        auto* trafficWnd =
            dynamic_cast<monitorsui::CTrafficWnd*>(app.m_pTrafficFrame->GetActiveView());
        auto* historyWnd =
            dynamic_cast<monitorsui::CHistoryWnd*>(app.m_pHistoryFrame->GetActiveView());
        ASSERT_TRUE(eventWnd && trafficWnd && historyWnd);
        monitorsui::CEventView* events = eventWnd->List();
        monitorsui::CTrafficView* traffic = &trafficWnd->form();
        monitorsui::CHistoryView* history = &historyWnd->form();
        // The Event Log's settings load a filter file: every ICMP frame is an event.
        const std::filesystem::path icmpFilter = dir / "icmp.fil";
        const auto icmp = std::make_unique<FilterSettings>(OnlyProtocol(PROTOCOL_SELECT_ICMP));
        std::ofstream(icmpFilter, std::ios::binary)
            .write(reinterpret_cast<const char*>(icmp.get()), sizeof *icmp);
        frame->MdiArea()->setActiveSubWindow(app.m_pEventFrame);
        presenter_.queueFile(icmpFilter.string());
        QTimer settingsAnswer;
        settingsAnswer.callOnTimeout([] {
            auto* settings =
                dynamic_cast<tw::eventdlg::CEventSetDlg*>(QApplication::activeModalWidget());
            if (!settings)
                return;
            ui::DlgItem<QPushButton>(*settings, tw::eventdlg::CEventSetDlg::kOpenFilterButton)
                ->click();
            ui::DlgItem<QPushButton>(*settings, tw::eventdlg::CEventSetDlg::kOkButton)->click();
        });
        settingsAnswer.start(10);
        ASSERT_TRUE(frame->Router().Route(monitors::ID_SET_EVENT_SETTINGS));
        settingsAnswer.stop();
        const auto stored =
            std::make_unique<EventInfo>(app.m_Engine.CopyEventInfo(core::EVENT_CONFIG));
        EXPECT_EQ(std::memcmp(&stored->filter, icmp.get(), sizeof *icmp), 0);
        // The other station sends the mix again; the windows follow after their refresh.
        for (const Bytes& f : mix.frames)
            ASSERT_TRUE(drivers::testing::Transmit(kOtherStation, f));
        EXPECT_TRUE(SettleUntil([&] {
            return tcpLine->text(1).toStdString() == Commas(2 * mix.tcp);
        })) << tcpLine->text(1).toStdString();
        EXPECT_TRUE(SettleUntil([&] { return stations->RowCount() == kStations; }))
            << stations->RowCount();
        EXPECT_TRUE(SettleUntil([&] { return FilterEventsShown(*events) == mix.icmp; }))
            << FilterEventsShown(*events);
        // The history shows today's store as the statistics thread keeps it: both mixes, as
        // rates of steps that last a second or more, so never more than was sent. The busiest
        // second holds a good part of one mix.
        const auto TodayPackets = [this] {
            std::lock_guard lock(app.m_Engine.GlobalLock());
            return PacketsOfDay(app.m_Engine.TodayHistory());
        };
        const uint64_t injected = 2 * kMixFrames;
        EXPECT_TRUE(SettleUntil([&] {
            const uint64_t shown = PacketsOfDay(history->Displayed());
            return shown >= injected / 2 && shown == TodayPackets();
        })) << PacketsOfDay(history->Displayed());
        EXPECT_LE(PacketsOfDay(history->Displayed()), injected);
        // Traffic Information and Traffic History agree on it once both have refreshed.
        const auto Busiest = [traffic] {
            return Number(traffic->Text(monitorsui::IDC_TRAFFIC_MAX_PACKETS));
        };
        EXPECT_TRUE(SettleUntil([&] {
            return history->Text(monitorsui::IDC_HISTORY_MAX)
                .startsWith(QString::fromStdString("Max Value " + Commas(Busiest()) + " [ "));
        })) << history->Text(monitorsui::IDC_HISTORY_MAX).toStdString();
        const uint64_t busiest = Busiest();
        EXPECT_GE(busiest, kMixFrames / 4);
        EXPECT_LE(busiest, injected);
        Shot("scenario_4_monitors.png");
        frame->MdiArea()->setActiveSubWindow(app.m_pEventFrame);
        Shot("scenario_4_event_log.png");
        frame->MdiArea()->setActiveSubWindow(app.m_pTrafficFrame);
        Shot("scenario_4_traffic_information.png");

        // Network and Station Information export what they show.
        frame->MdiArea()->setActiveSubWindow(app.m_pNetworkFrame);
        presenter_.queueFile((dir / "network.csv").string());
        ASSERT_TRUE(frame->Router().Route(kMonitorExport));
        const std::string networkText = ReadText(dir / "network.csv");
        const size_t tcpAt = networkText.find("\nTCP,");
        ASSERT_NE(tcpAt, std::string::npos) << networkText;
        EXPECT_NE(networkText.substr(tcpAt, 40).find(std::to_string(2 * mix.tcp)),
                  std::string::npos)
            << networkText.substr(tcpAt, 40);
        frame->MdiArea()->setActiveSubWindow(app.m_pStationFrame);
        presenter_.queueFile((dir / "stations.txt").string());
        ASSERT_TRUE(frame->Router().Route(kMonitorExport));
        EXPECT_NE(ReadText(dir / "stations.txt").find("\r\n020000000064\t10.0.0.100\t"),
                  std::string::npos);
        // Traffic History's report exports the day second by second.
        QTimer reportAnswer;
        reportAnswer.callOnTimeout([] {
            auto* report =
                dynamic_cast<monitorsui::CHistoryReportDlg*>(QApplication::activeModalWidget());
            if (!report)
                return;
            ui::DlgItem<QPushButton>(*report, monitorsui::IDC_REPORT_EXPORT)->click();
            report->accept();
        });
        reportAnswer.start(10);
        presenter_.queueFile((dir / "history.csv").string());
        ui::DlgItem<QPushButton>(*history, monitorsui::IDC_HISTORY_REPORT)->click();
        reportAnswer.stop();
        std::istringstream report(ReadText(dir / "history.csv"));
        std::string line;
        std::getline(report, line);
        EXPECT_EQ(line, "Time,Packets/Sec,Kbytes/Sec\r");
        uint64_t reported = 0, seconds = 0, busiestReported = 0;
        while (std::getline(report, line)) {
            const size_t comma = line.find(',');
            ASSERT_NE(comma, std::string::npos) << line;
            const uint64_t packets = std::stoull(line.substr(comma + 1));
            reported += packets;
            busiestReported = std::max(busiestReported, packets);
            ++seconds;
        }
        EXPECT_EQ(seconds, core::HISTORY_SECONDS);
        EXPECT_EQ(reported, PacketsOfDay(history->Displayed()));
        EXPECT_EQ(busiestReported, busiest);
    }

    // The Transmission Panel: a UDP frame from the wizard, its TTL edited, corrected, sent five
    // times to the other station, then handed to a decoder window.
    void TransmitFromThePanel() {
        drivers::testing::WireTap otherStation(kOtherStation);
        const size_t boxes = presenter_.shown().size();
        ASSERT_TRUE(frame->Router().Route(shell::ID_TRANSMISSION_PANEL));
        Settle(10);
        ASSERT_TRUE(app.m_pSendFrame);
        sendui::CSendView& panel =
            dynamic_cast<sendui::CSendFormView&>(*app.m_pSendFrame->GetActiveView()).form();
        QTimer wizardAnswer;
        wizardAnswer.callOnTimeout([&wizardAnswer] {
            auto* sheet = dynamic_cast<CSpackSheet*>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            wizardAnswer.stop();
            WizardDriver wizard{*sheet};
            WalkUdpToTheOtherStation(wizard);
            if (sheet->isVisible()) {
                ADD_FAILURE() << "the wizard was left open on page " << wizard.pageId();
                sheet->PressCancel();
            }
        });
        wizardAnswer.start(10);
        panel.Item<QPushButton>(sendui::CSendView::IDC_WIZARD)->click();
        wizardAnswer.stop();
        Bytes built = EditorBytes(panel.editor());
        ASSERT_EQ(built.size(), 14u + 20 + 8 + 100);
        EXPECT_EQ(built[23], 17);
        EXPECT_TRUE(std::equal(built.begin() + 26, built.begin() + 34,
                               Bytes{10, 0, 0, 1, 10, 0, 0, 2}.begin()));

        // The TTL changed by hand leaves a stale header checksum; Correct mends it.
        built[22] = 32;
        send_testing::LoadEditor(panel.editor(), built);
        panel.Item<QPushButton>(sendui::CSendView::IDC_CORRECT)->click();
        const Bytes corrected = EditorBytes(panel.editor());
        EXPECT_EQ(corrected[22], 32);
        EXPECT_EQ(Ipv4HeaderSum(corrected), 0xFFFF);
        Shot("scenario_7_transmission_panel.png");

        panel.Item<QLineEdit>(sendui::CSendView::IDC_INTERVAL)->setText("0");
        panel.Item<QLineEdit>(sendui::CSendView::IDC_COUNT)->setText("5");
        panel.Item<QPushButton>(sendui::CSendView::IDC_START)->click();
        EXPECT_TRUE(SettleUntil([&] { return !panel.IsSending(); }));
        EXPECT_EQ(panel.Item<QLabel>(sendui::CSendView::IDC_SUCCEEDED)->text(), "5");
        std::vector<Bytes> arrived;
        while (auto seen = otherStation.next())
            arrived.push_back(std::move(*seen));
        EXPECT_EQ(arrived, std::vector<Bytes>(5, corrected));

        // Decoder hands the frame to a decoder window of its own.
        const size_t decoders = app.m_DecoderFrames.size();
        panel.Item<QPushButton>(sendui::CSendView::IDC_DECODER)->click();
        Settle(20);
        ASSERT_EQ(app.m_DecoderFrames.size(), decoders + 1);
        decoderui::CChildFrame* decoded = LastDecoder();
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(frame->MdiArea()->activeSubWindow(), decoded);
        EXPECT_EQ(decoded->ListView()->Table()->model()->rowCount(), 1);
        EXPECT_EQ(
            PacketsOf(static_cast<decoderui::CQuendleDoc*>(decoded->GetActiveDocument())->Data()),
            std::vector<Bytes>{corrected});
        EXPECT_EQ(presenter_.shown().size(), boxes);
        Shot("scenario_7_decoded_frame.png");
    }

    // System Settings: a page of 500 packets, OK; then Exit answered Yes, the program's own
    // shut-down, and a second start on the same machine that reads the new page size.
    void SettingsExitAndRestart(const std::string& saved) {
        QTimer sheetAnswer;
        sheetAnswer.callOnTimeout([] {
            auto* sheet = dynamic_cast<CSetEnv*>(QApplication::activeModalWidget());
            if (!sheet)
                return;
            ASSERT_TRUE(sheet->SetActivePage(0));
            auto* packets =
                ui::DlgItem<QLineEdit>(*sheet->GetActivePage(), CEnvGeneral::IDC_PACKET_NUM);
            ASSERT_NE(packets, nullptr);
            packets->setText("500");
            EXPECT_TRUE(sheet->grab().save(ScreenshotPath("scenario_8_system_settings.png")));
            sheet->PressOk();
        });
        sheetAnswer.start(10);
        ASSERT_TRUE(frame->Router().Route(shell::ID_SYSTEM_SETTINGS));
        sheetAnswer.stop();
        EXPECT_EQ(app.m_Engine.CopySettings().PacketNum, 500u);
        Shot("scenario_8_settings_changed.png");

        const size_t boxes = presenter_.shown().size();
        // Yes to the exit question, No to saving the Transmission Panel's frame as it goes.
        presenter_.queueAnswer(win::IDYES);
        presenter_.queueAnswer(win::IDNO);
        QTimer::singleShot(0, [this] { frame->Router().Route(shell::ID_APP_EXIT); });
        QTimer stuck;
        stuck.setSingleShot(true);
        stuck.callOnTimeout([] { QCoreApplication::exit(1); });
        stuck.start(10000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        stuck.stop();
        EXPECT_FALSE(frame->isVisible());
        app.ExitInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<std::string> asked = ShownTexts();
        asked.erase(asked.begin(), asked.begin() + long(boxes));
        EXPECT_EQ(asked, (std::vector<std::string>{"Are you sure you want to exit now?",
                                                   "Do you want to save the changes?"}));
        // The threads ended and the driver went before the windows; the work files are gone.
        EXPECT_EQ(app.m_bDriverLoaded, 0);
        EXPECT_EQ(app.m_pMainFrame, nullptr);
        EXPECT_TRUE(std::filesystem::is_empty(Folder("tmp")));
        frame = nullptr;

        shell::CQuendleApp restarted{&poster};
        RegisterWindowTypes(restarted);
        core::CommandLineInfo line;
        line.splash = false;
        ASSERT_EQ(restarted.InitInstance(line), win::TRUE);
        EXPECT_EQ(restarted.m_Engine.CopySettings().PacketNum, 500u);
        // The saved capture opens one page of the new size.
        presenter_.queueFile(saved);
        EXPECT_TRUE(restarted.m_pMainFrame->Router().Route(ui::ID_FILE_OPEN));
        Settle(20);
        ASSERT_EQ(restarted.m_DecoderFrames.size(), 1u);
        auto* reopened =
            dynamic_cast<decoderui::CChildFrame*>(restarted.m_DecoderFrames.back().data());
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->ListView()->Table()->model()->rowCount(), 500);
        restarted.m_pMainFrame->setGeometry(0, 0, 1280, 900);
        Settle(20);
        EXPECT_TRUE(
            restarted.m_pMainFrame->grab().save(ScreenshotPath("scenario_9_restarted.png")));
        restarted.ExitInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(Scenario, StartCaptureDecodeAndMonitor) {
    // Start-up: an empty main frame.
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
    Shot("scenario_1_started.png");

    const TrafficMix mix = MakeMix();
    ASSERT_EQ(mix.frames.size(), kMixFrames);
    CaptureTcpOf(mix);
    ASSERT_EQ(app.m_DecoderFrames.size(), 1u);
    decoderui::CChildFrame* decoder = LastDecoder();
    ASSERT_NE(decoder, nullptr);
    Settle(20);
    const int tcpRows = static_cast<int>(mix.tcp);
    EXPECT_EQ(decoder->ListView()->Table()->model()->rowCount(), tcpRows);
    EXPECT_EQ(PaneTexts(decoder), (QStringList{"Capture off", "Filter off",
                                               QString("Packets %1").arg(tcpRows), "Marks 0"}));
    Shot("scenario_2_decoder.png");

    // A row selected fills the tree and the dump.
    app.m_pMainFrame->MdiArea()->setActiveSubWindow(decoder);
    auto* doc = static_cast<decoderui::CQuendleDoc*>(decoder->GetActiveDocument());
    // The capture exists nowhere else until it is saved.
    EXPECT_TRUE(doc->IsModified());
    // The rows are the injected TCP frames, byte for byte, in the order they were sent, and
    // the summary says so of each.
    EXPECT_EQ(PacketsOf(doc->Data()), TcpFramesOf(mix));
    EXPECT_EQ(RowsWith(*decoder->ListView()->Table()->model(), "Transport Layer Protocol", "TCP"),
              tcpRows);
    EXPECT_EQ(RowsWith(*decoder->ListView()->Table()->model(), "Size", "254"), kSessions * 4);
    decoder->ListView()->SelectRow(3);
    EXPECT_EQ(doc->Data().GetCurrentPacket(), 3u);
    EXPECT_GT(decoder->TreeView()->Tree()->topLevelItemCount(), 2);
    EXPECT_GT(decoder->HexView()->Area()->Scroll().lines, 1u);
    // A field of the tree highlights its bytes in the dump.
    for (size_t line = 1; line < 40 && doc->Data().Highlights().empty(); ++line) {
        QTreeWidgetItem* field = decoder->TreeView()->ItemOfLine(line);
        if (field && field->parent())
            decoder->TreeView()->Tree()->setCurrentItem(field);
    }
    EXPECT_FALSE(doc->Data().Highlights().empty());
    // Three rows marked by double click.
    QTableView* table = decoder->ListView()->Table();
    for (int row : {1, 5, 9}) {
        decoder->ListView()->SelectRow(row);
        emit table->doubleClicked(table->model()->index(row, 0));
    }
    decoder->UpdatePanes();
    EXPECT_EQ(doc->Data().MarkCount(), 3u);
    EXPECT_EQ(PaneTexts(decoder).at(3), "Marks 3");
    // The ports of the eighth session's first segment.
    decoder->ListView()->SetSearchSource(
        std::make_unique<ScriptedPattern>(Bytes{0x04, 0x07, 0x00, 0x50}));
    ASSERT_TRUE(frame->Router().Route(core::ID_SEARCH));
    EXPECT_EQ(table->currentIndex().row(), 7 * kTcpPerSession);
    decoder->HexView()->Area()->viewport()->grab();
    ASSERT_EQ(doc->Data().Highlights().size(), 1u);
    EXPECT_EQ(doc->Data().Highlights()[0].firstByte, 34u);
    Shot("scenario_3_marked_and_found.png");

    // Saved, closed and opened again: one window with the same rows.
    win_testing::TempDir dir;
    const std::string saved = (dir.path() / "session.tnw").string();
    presenter_.queueFile(saved);
    ASSERT_TRUE(frame->Router().Route(ui::ID_FILE_SAVE_AS));
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(doc->IsModified());
    const size_t boxesBeforeClose = presenter_.shown().size();
    decoder->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settle(10);
    EXPECT_TRUE(LastDecoder() == nullptr);
    EXPECT_EQ(presenter_.shown().size(), boxesBeforeClose);
    presenter_.queueFile(saved);
    ASSERT_TRUE(frame->Router().Route(ui::ID_FILE_OPEN));
    Settle(20);
    ASSERT_EQ(app.m_DecoderFrames.size(), 1u);
    decoder = LastDecoder();
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->ListView()->Table()->model()->rowCount(), tcpRows);
    EXPECT_EQ(PaneTexts(decoder).at(2), QString("Packets %1").arg(tcpRows));
    Shot("scenario_3_reopened.png");

    ASSERT_NO_FATAL_FAILURE(MonitorsFollowTheTraffic(mix, dir.path()));

    // The TCP Sequencer over the decoder window's page: the address sheet answered OK.
    frame->MdiArea()->setActiveSubWindow(decoder);
    Settle(10);
    QTimer sheetAnswer;
    sheetAnswer.callOnTimeout([] {
        if (auto* sheet = dynamic_cast<monitorsui::CIpSelect*>(QApplication::activeModalWidget()))
            sheet->PressOk();
    });
    sheetAnswer.start(10);
    ASSERT_TRUE(frame->Router().Route(kTcpSequencer));
    sheetAnswer.stop();
    auto* tcpSeq = dynamic_cast<monitorsui::CTcpSeqFrm*>(frame->MdiArea()->activeSubWindow());
    ASSERT_NE(tcpSeq, nullptr);
    auto& ladder = dynamic_cast<monitorsui::CTcpSeqDoc&>(*tcpSeq->GetActiveDocument());
    EXPECT_EQ(ladder.GetCount(), size_t{kSessions / kClients} * kTcpPerSession);
    Shot("scenario_5_tcp_sequencer.png");
    // Every window is open: no button or menu command without its picture.
    scenario_testing::ExpectToolBarPictures(
        *frame, {"ToolBar128", "ToolBar135", "ToolBar137", "ToolBar169", "156"},
        ScreenshotPath("toolbars"));
    scenario_testing::ExpectMenuPictures(*frame, ScreenshotPath("menus"));
    scenario_testing::ExpectPicturesApart(*frame);
    scenario_testing::ExpectWindowIcons(*frame->MdiArea());
    scenario_testing::ExpectTreePictures(*decoder->TreeView()->Tree(),
                                         ScreenshotPath("decoder_tree_pictures.png"));
    // The ladder exports its segments between the two hosts.
    presenter_.queueFile((dir.path() / "ladder.txt").string());
    ASSERT_TRUE(frame->Router().Route(monitorsui::ID_TCPSEQ_EXPORT));
    const std::string ladderText = ReadText(dir.path() / "ladder.txt");
    EXPECT_NE(ladderText.find("10.0.0.10"), std::string::npos) << ladderText.substr(0, 400);
    EXPECT_NE(ladderText.find("10.0.0.100"), std::string::npos);
    // A title, the column titles and one line a segment.
    EXPECT_EQ(size_t(std::count(ladderText.begin(), ladderText.end(), '\n')),
              2 + ladder.GetCount());
    // A double-click on the ladder's third segment returns to its packet in the decoder window.
    monitorsui::CTcpSeqView& steps =
        dynamic_cast<monitorsui::CTcpSeqPane&>(*tcpSeq->GetActiveView()).ladderView();
    const int row = core::TCPSEQ_HEAD_ROWS + 2;
    steps.GoToPacketAt(
        {10, row * steps.rowHeight() + steps.rowHeight() / 2 - steps.verticalScrollBar()->value()});
    EXPECT_EQ(frame->MdiArea()->activeSubWindow(), decoder);
    // The packet is shown when a pane of the window takes the focus.
    frame->activateWindow();
    decoder->ListView()->Table()->setFocus();
    Settle(20);
    EXPECT_EQ(decoder->ListView()->Table()->currentIndex().row(), 2);
    Shot("scenario_5_back_to_the_packet.png");

    // Load Specified Packets: the index made on the offer, then the page from packet 101.
    presenter_.queueAnswer(win::IDYES);
    QTimer positionAnswer;
    positionAnswer.callOnTimeout([] {
        if (auto* position =
                dynamic_cast<decoderui::CLoadPositionDlg*>(QApplication::activeModalWidget())) {
            position->Position()->setText("101");
            position->accept();
        }
    });
    positionAnswer.start(10);
    ASSERT_TRUE(frame->Router().Route(core::ID_LOAD_SPECIFIED));
    positionAnswer.stop();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "session.tnx"));
    auto* reopened = static_cast<decoderui::CQuendleDoc*>(decoder->GetActiveDocument());
    EXPECT_EQ(reopened->Data().m_nFirstPacket, 100u);
    EXPECT_EQ(decoder->ListView()->Table()->model()->rowCount(), tcpRows - 100);
    Shot("scenario_6_page_by_position.png");

    ASSERT_NO_FATAL_FAILURE(TransmitFromThePanel());
    SettingsExitAndRestart(saved);
}

}  // namespace
