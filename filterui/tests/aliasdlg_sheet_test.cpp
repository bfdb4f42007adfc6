#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "aliasdlg_fixture.h"
#include "filterui/alias_dialog.h"
#include "filterui/aliasdlg/control_sheet.h"
#include "filterui/controls/digit_edit.h"
#include "filterui/controls/ip6_addr_edit.h"
#include "filterui/controls/ip_addr_ctrl.h"
#include "ui_testing/sheet_fit.h"
#include "win/ui.h"
#include "win_testing/build_folder.h"

namespace {

using namespace tw::aliasdlg;
using tw::alias::Aliases;
using tw::alias::IpAlias;
using tw::alias::PortAlias;
using tw::alias::StationAlias;

enum Page { kStation, kProtocol, kIp, kIpv6, kPort };

using Rows = std::vector<QStringList>;

struct Sheet {
    explicit Sheet(StationItems stations = {}) : sheet(stations) {
        sheet.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    }
    void open(Page page) { ASSERT_TRUE(sheet.SetActivePage(page)); }
    CControl sheet;
};

void Click(QPushButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

void ClickHeader(QTableWidget* table, int column) {
    QHeaderView* header = table->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

using AliasSheet = AliasDialogTest;

TEST_F(AliasSheet, HasFivePagesInTabOrderAndOnlyOkAndCancel) {
    Sheet s;
    EXPECT_EQ(s.sheet.windowTitle(), "Alias Settings");
    ASSERT_EQ(s.sheet.tabBar()->count(), 5);
    const QStringList captions = {"MAC Address", "Protocol", "IP Address", "IPv6 Address",
                                  "Port Number"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.sheet.tabBar()->tabText(i), captions[i]);
    EXPECT_TRUE(s.sheet.stationPage()->IsCreated());
    EXPECT_FALSE(s.sheet.protocolPage()->IsCreated());
    EXPECT_NE(s.sheet.stationPage()->importButton(), nullptr);
    s.open(kPort);
    EXPECT_EQ(s.sheet.portPage()->importButton(), nullptr);
    EXPECT_EQ(s.sheet.portPage()->resetButton()->text(), "&Reset");
    const int w = s.sheet.portPage()->charWidth();
    EXPECT_EQ(s.sheet.portPage()->table()->columnWidth(0), 9 * w);
}

TEST_F(AliasSheet, TypedMacWithoutAliasIsStoredUpperCaseAsBothAndOkWritesOpenedPages) {
    Sheet s;
    CStationCtl* page = s.sheet.stationPage();
    QTest::keyClicks(page->macEdit(), "00a0c9123456");
    Click(page->addButton());
    EXPECT_EQ(page->TableTexts(), (Rows{{"00A0C9123456", "00A0C9123456"}}));
    EXPECT_TRUE(page->macEdit()->text().isEmpty());
    EXPECT_EQ(Aliases().stations.snapshot(),
              (std::vector<StationAlias>{{"00A0C9123456", "00A0C9123456"}}));

    // A bad MAC keeps the fields for correcting.
    QTest::keyClicks(page->macEdit(), "00a0c9");
    QTest::keyClicks(page->aliasEdit(), "printer");
    Click(page->addButton());
    EXPECT_EQ(takeShown(), Texts{"Invalid data."});
    EXPECT_EQ(page->aliasEdit()->text(), "printer");

    s.open(kPort);
    ASSERT_TRUE(s.sheet.PressOk());
    EXPECT_EQ(readInfo("~Station.inf"), "SORT=0\r\n00A0C9123456\r\n00A0C9123456\r\n");
    EXPECT_EQ(readInfo("~Port.inf"), "SORT=0\r\n");
    EXPECT_FALSE(std::filesystem::exists(info("~Ip.inf")));  // never opened
    EXPECT_EQ(s.sheet.result(), win::IDOK);
}

TEST_F(AliasSheet, ResetOnTheIpv6PageThenOkEmptiesItsFileAndLeavesTheIpv4ListAlone) {
    const std::string ip = "SORT=1\r\n10.0.0.1\r\nrouter\r\n";
    writeInfo("~Ip.inf", ip);
    writeInfo("~Ip6.inf", "SORT=0\r\n:1\r\nloopback\r\n2001:DB8::1\r\ndoc\r\n");
    LoadAll();
    Sheet s;
    s.open(kIpv6);
    EXPECT_EQ(s.sheet.ipv6Page()->TableTexts().size(), 2u);
    Click(s.sheet.ipv6Page()->resetButton());
    EXPECT_TRUE(s.sheet.ipv6Page()->TableTexts().empty());
    ASSERT_TRUE(s.sheet.PressOk());
    EXPECT_EQ(readInfo("~Ip6.inf"), "SORT=0\r\n");
    EXPECT_EQ(readInfo("~Ip.inf"), ip);
    EXPECT_EQ(Aliases().ips.snapshot(), (std::vector<IpAlias>{{"10.0.0.1", "router"}}));
    EXPECT_EQ(GetIp6Cnt(), 0);
}

// Directions start ascending and a click flips before it sorts: the first click on a column
// sorts it descending.
TEST_F(AliasSheet, ProtocolNameHeaderSortsByNameAndASecondClickReverses) {
    writeInfo("~Protocol.inf",
              "SORT=0\r\nalpha\r\n0800\r\n\r\n\r\ngamma\r\n0806\r\n\r\n\r\n"
              "beta\r\n\r\nE0\r\nE0\r\n");
    LoadAll();
    Sheet s;
    s.open(kProtocol);
    CProtocolCtl* page = s.sheet.protocolPage();
    auto names = [&] {
        QStringList shown;
        for (const QStringList& row : page->TableTexts())
            shown << row[3];
        return shown;
    };
    EXPECT_EQ(names(), (QStringList{"beta", "alpha", "gamma"}));  // by type, the empty one first
    ClickHeader(page->table(), 3);
    EXPECT_EQ(names(), (QStringList{"gamma", "beta", "alpha"}));
    ClickHeader(page->table(), 3);
    EXPECT_EQ(names(), (QStringList{"alpha", "beta", "gamma"}));
    EXPECT_EQ(page->model().sortColumn(), 3);
    ASSERT_TRUE(s.sheet.PressOk());
    EXPECT_EQ(readInfo("~Protocol.inf").substr(0, 8), "SORT=3\r\n");
}

TEST_F(AliasSheet, TakeBackFillsTheFieldsAndCancelRestoresOnlyChangedPages) {
    writeInfo("~Ip.inf", "SORT=0\r\n10.0.0.1\r\nrouter\r\n");
    writeInfo("~Ip6.inf", "SORT=0\r\n2001:DB8::1\r\ndoc\r\n");
    writeInfo("~Station.inf", "SORT=0\r\n00A0C9123456\r\nprinter\r\n");
    LoadAll();
    Sheet s;
    s.open(kIp);
    CIpCtl* ip = s.sheet.ipPage();
    Click(ip->takeBackButton());  // no row selected: nothing happens
    EXPECT_EQ(Aliases().ips.size(), 1u);
    ip->table()->selectRow(0);
    Click(ip->takeBackButton());
    std::array<uint8_t, 4> fields{};
    EXPECT_EQ(ip->addressCtrl()->GetAddress(fields.data()), 4);
    EXPECT_EQ(fields, (std::array<uint8_t, 4>{10, 0, 0, 1}));
    EXPECT_EQ(ip->aliasEdit()->text(), "router");
    EXPECT_TRUE(ip->TableTexts().empty());
    EXPECT_EQ(Aliases().ips.size(), 0u);

    s.open(kIpv6);
    CIpv6Ctl* ip6 = s.sheet.ipv6Page();
    ip6->table()->selectRow(0);
    Click(ip6->takeBackButton());
    std::array<uint8_t, 16> address{};
    ip6->addressEdit()->GetAddress(address.data());
    EXPECT_EQ(address[0], 0x20);
    EXPECT_EQ(address[3], 0xB8);
    EXPECT_EQ(address[15], 0x01);
    Click(ip6->addButton());  // straight back in
    EXPECT_EQ(ip6->TableTexts(), (Rows{{"2001:DB8::1", "doc"}}));
    EXPECT_TRUE(ip6->addressEdit()->IsEmpty());

    // The station page was opened but not changed: its file is not read again.
    writeInfo("~Station.inf", "SORT=0\r\n0000E8000001\r\nother\r\n");
    s.sheet.PressCancel();
    EXPECT_EQ(s.sheet.result(), win::IDCANCEL);
    EXPECT_EQ(Aliases().ips.snapshot(), (std::vector<IpAlias>{{"10.0.0.1", "router"}}));
    EXPECT_EQ(Aliases().ip6s.size(), 1u);
    EXPECT_EQ(Aliases().stations.snapshot(),
              (std::vector<StationAlias>{{"00A0C9123456", "printer"}}));
}

TEST_F(AliasSheet, AnAliasWithoutAPortIsWrittenAndReadBack) {
    {
        Sheet s;
        s.open(kPort);
        QTest::keyClicks(s.sheet.portPage()->aliasEdit(), "web");
        Click(s.sheet.portPage()->addButton());
        EXPECT_TRUE(takeShown().empty());
        EXPECT_EQ(s.sheet.portPage()->TableTexts(), (Rows{{"", "web"}}));
        ASSERT_TRUE(s.sheet.PressOk());
    }
    EXPECT_EQ(readInfo("~Port.inf"), "SORT=0\r\n\r\nweb\r\n");

    // Cancel on a changed page reads the list back from that file.
    Sheet s;
    s.open(kPort);
    Click(s.sheet.portPage()->resetButton());
    EXPECT_EQ(Aliases().ports.size(), 0u);
    s.sheet.PressCancel();
    EXPECT_EQ(Aliases().ports.snapshot(), (std::vector<PortAlias>{{"", "web"}}));
}

TEST_F(AliasSheet, AFailedWriteKeepsTheSheetOpenOnThePageThatFailed) {
    Sheet s;
    s.open(kPort);
    QTest::keyClicks(s.sheet.portPage()->portEdit(), "80");
    QTest::keyClicks(s.sheet.portPage()->aliasEdit(), "web");
    Click(s.sheet.portPage()->addButton());
    std::filesystem::remove_all(root() / "tmp");
    EXPECT_FALSE(s.sheet.PressOk());
    EXPECT_EQ(takeShown(), Texts{"File access error."});
    EXPECT_TRUE(s.sheet.isVisible());
    EXPECT_EQ(s.sheet.GetActiveIndex(), kStation);
    EXPECT_EQ(Aliases().ports.snapshot(), (std::vector<PortAlias>{{"80", "web"}}));
}

// The caller frees its stations right after the call; a later dialog must not reach them, and
// a sort column written on OK is where the editor opens next time.
TEST_F(AliasSheet, ControlDlgImportsWhileUpAndKeepsNothingOfTheCallersStations) {
    auto items = std::make_unique<std::vector<StationAddrItem>>(2);
    (*items)[0] = {{0x00, 0xA0, 0xC9, 0x12, 0x34, 0x56}, {}, {}};
    (*items)[1] = {{0x01, 0x00, 0x5E, 0x00, 0x00, 0x01}, {}, {}};
    std::vector<StationAddrItem*> pointers = {&(*items)[0], &(*items)[1]};

    WhenModal([](QWidget* modal) {
        auto* sheet = dynamic_cast<CControl*>(modal);
        ASSERT_NE(sheet, nullptr);
        Click(sheet->stationPage()->importButton());
        ClickHeader(sheet->stationPage()->table(), 1);
        sheet->PressOk();
    });
    EXPECT_EQ(ControlDlg(pointers.data(), static_cast<int>(pointers.size())), 1);
    EXPECT_EQ(presenter_.pumpCalls(), 1);
    items.reset();
    pointers.clear();
    EXPECT_EQ(readInfo("~Station.inf"), "SORT=1\r\n00A0C9123456\r\n00A0C9123456\r\n");

    int column = -1;
    WhenModal([&](QWidget* modal) {
        auto* sheet = dynamic_cast<CControl*>(modal);
        ASSERT_NE(sheet, nullptr);
        column = sheet->stationPage()->model().sortColumn();
        Click(sheet->stationPage()->importButton());
        ClickHeader(sheet->stationPage()->table(), 1);  // the direction goes back as it was
        sheet->PressCancel();
    });
    EXPECT_EQ(ControlDlg(nullptr, 0), 0);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(GetStationCnt(), 1);
    EXPECT_TRUE(takeShown().empty());
}

// A name the ANSI code page cannot store is refused where it is typed, its first such character
// selected; what the code page holds is stored as its bytes.
TEST_F(AliasSheet, NamesTheCodePageCannotHoldAreRefusedWithTheCharacterSelected) {
    const QString peer = QString::fromUtf8("Peer-\xc3\xbcn\xc3\xaf-\xe6\x97\xa5\xe6\x9c\xac");
    const std::string refusal =
        "Code page 932 cannot store the selected character.\nAliases are kept in that code page.";
    Sheet s;
    // Each page with its address typed, and the edit of its name.
    const struct {
        Page page;
        std::function<QLineEdit*()> fill;
        std::function<std::size_t()> count;
    } pages[] = {
        {kStation,
         [&] {
             s.sheet.stationPage()->macEdit()->setText("00A0C9123456");
             return s.sheet.stationPage()->aliasEdit();
         },
         [] { return Aliases().stations.size(); }},
        {kProtocol,
         [&] {
             s.sheet.protocolPage()->typeEdit()->setText("0800");
             return s.sheet.protocolPage()->nameEdit();
         },
         [] { return Aliases().protocols.size(); }},
        {kIp,
         [&] {
             s.sheet.ipPage()->addressCtrl()->SetAddress(10, 0, 0, 1);
             return s.sheet.ipPage()->aliasEdit();
         },
         [] { return Aliases().ips.size(); }},
        {kIpv6,
         [&] {
             const std::array<std::uint8_t, 16> address{0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0,
                                                        0,    0,    0,    0,    0, 0, 0, 1};
             s.sheet.ipv6Page()->addressEdit()->SetAddress(address.data());
             return s.sheet.ipv6Page()->aliasEdit();
         },
         [] { return Aliases().ip6s.size(); }},
        {kPort,
         [&] {
             s.sheet.portPage()->portEdit()->setText("80");
             return s.sheet.portPage()->aliasEdit();
         },
         [] { return Aliases().ports.size(); }},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.page);
        s.open(p.page);
        QLineEdit* name = p.fill();
        name->setText(peer);
        Click(p.page == kStation    ? s.sheet.stationPage()->addButton()
              : p.page == kProtocol ? s.sheet.protocolPage()->addButton()
              : p.page == kIp       ? s.sheet.ipPage()->addButton()
              : p.page == kIpv6     ? s.sheet.ipv6Page()->addButton()
                                    : s.sheet.portPage()->addButton());
        EXPECT_EQ(takeShown(), Texts{refusal});
        EXPECT_EQ(p.count(), 0u);
        EXPECT_EQ(name->text(), peer);
        EXPECT_EQ(name->selectionStart(), 5);
        EXPECT_EQ(name->selectedText(), QString::fromUtf8("\xc3\xbc"));
    }
    s.sheet.grab().save(QString::fromStdString(win_testing::BuildPath("screenshots")) +
                        "/alias_sheet_refused.png");

    // What the code page holds goes into the file byte for byte.
    s.open(kStation);
    s.sheet.stationPage()->macEdit()->setText("00A0C9123456");
    s.sheet.stationPage()->aliasEdit()->setText(QString::fromUtf8("Peer-\xe6\x97\xa5\xe6\x9c\xac"));
    Click(s.sheet.stationPage()->addButton());
    EXPECT_TRUE(takeShown().empty());
    ASSERT_TRUE(s.sheet.PressOk());
    EXPECT_EQ(readInfo("~Station.inf"), "SORT=0\r\n00A0C9123456\r\nPeer-\x93\xfa\x96\x7b\r\n");
}

// Another code page holds other characters: the same name stops at its first kanji instead.
TEST_F(AliasSheet, TheRefusalFollowsTheCodePage) {
    struct CodePage1252 {
        CodePage1252() { ::setenv("TARNWICK_ACP", "1252", 1); }
        ~CodePage1252() { ::unsetenv("TARNWICK_ACP"); }
    } codePage;
    Sheet s;
    CStationCtl* page = s.sheet.stationPage();
    page->macEdit()->setText("00A0C9123456");
    page->aliasEdit()->setText(QString::fromUtf8("Peer-\xc3\xbcn\xc3\xaf-\xe6\x97\xa5"));
    Click(page->addButton());
    const Texts shown = takeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Code page 1252 ", 0), 0u);
    EXPECT_EQ(page->aliasEdit()->selectionStart(), 9);
    page->aliasEdit()->setText(QString::fromUtf8("Peer-\xc3\xbcn\xc3\xaf"));
    Click(page->addButton());
    EXPECT_TRUE(takeShown().empty());
    EXPECT_EQ(Aliases().stations.snapshot(),
              (std::vector<StationAlias>{{"00A0C9123456", "Peer-\xfcn\xef"}}));
}

TEST_F(AliasSheet, TabGoesLeftToRightThroughTheButtons) {
    Sheet s;
    QStringList order;
    for (const QWidget* widget : ui_testing::TabChain(*s.sheet.stationPage()))
        order << widget->objectName();
    const auto at = [&order](const char* id) { return order.indexOf(QString::fromLatin1(id)); };
    EXPECT_GE(at("1006"), 0);
    EXPECT_LT(at("1006"), at("1007"));
    EXPECT_LT(at("1007"), at("1008"));
    EXPECT_LT(at("1008"), at("1009"));
    EXPECT_LT(at("1009"), at("2039"));
    EXPECT_LT(at("2039"), at("1038"));
}

TEST_F(AliasSheet, EveryPageFitsFromTheFirstShow) {
    Sheet s;
    EXPECT_EQ(ui_testing::SheetFaults(s.sheet,
                                      QString::fromStdString(win_testing::BuildPath("screenshots")),
                                      QStringLiteral("alias_sheet")),
              QStringList());
}

}  // namespace
