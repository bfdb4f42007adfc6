#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "aliasdlg_fixture.h"
#include "filterrules/aliasdlg/editor_model.h"

namespace {

using namespace tw::aliasdlg;
using tw::alias::Aliases;
using tw::alias::Ip6Alias;
using tw::alias::IpAlias;
using tw::alias::PortAlias;
using tw::alias::ProtocolAlias;
using tw::alias::StationAlias;

const std::string kPresent = "Input data have already existed.";
const std::string kInvalid = "Invalid data.";

using AliasEditorRules = AliasDialogTest;

template <typename Model>
Texts FirstColumn(const Model& model) {
    Texts texts;
    for (const auto& row : model.rows())
        texts.push_back(ColumnTexts(row)[0]);
    return texts;
}

TEST_F(AliasEditorRules, StationAddsUpperCaseMacAsItsOwnAliasAndRefusesRepeats) {
    StationEditorModel model(Aliases().stations);
    model.Open();
    EXPECT_EQ(model.Add({"00a0c9123456", ""}), AddResult::Added);
    EXPECT_EQ(Aliases().stations.snapshot(),
              (std::vector<StationAlias>{{"00A0C9123456", "00A0C9123456"}}));
    EXPECT_TRUE(model.modified());
    EXPECT_TRUE(takeShown().empty());

    struct Case {
        StationInput input;
        AddResult result;
        Texts shown;
    };
    const Case cases[] = {
        {{"", ""}, AddResult::Ignored, {}},
        {{"-", ""}, AddResult::Ignored, {}},  // one blank-like character counts as empty
        {{"", "printer"}, AddResult::Invalid, {kInvalid}},
        {{"00A0C912345", "printer"}, AddResult::Invalid, {kInvalid}},
        {{"00A0C912345G", ""}, AddResult::Invalid, {kInvalid}},
        {{"00A0C9123456", "printer"}, AddResult::Present, {kPresent}},
        {{"0000E8000001", "00A0C9123456"}, AddResult::Present, {kPresent}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model.Add(c.input), c.result) << c.input.mac << "/" << c.input.alias;
        EXPECT_EQ(takeShown(), c.shown) << c.input.mac << "/" << c.input.alias;
    }
    EXPECT_EQ(Aliases().stations.size(), 1u);

    // Lower case is another text to the list, yet the same MAC to the editor.
    EXPECT_EQ(model.Add({"0000e8000001", "Printer"}), AddResult::Added);
    EXPECT_EQ(model.Add({"0000E8000002", "printer"}), AddResult::Added);  // aliases are exact
    EXPECT_EQ(model.rows().size(), 3u);
}

TEST_F(AliasEditorRules, ProtocolNeedsBothSapsAndNamesItselfByTypeOrSaps) {
    ProtocolEditorModel model(Aliases().protocols);
    model.Open();
    EXPECT_EQ(model.Add({"", "E0", "", ""}), AddResult::Ignored);
    EXPECT_EQ(model.Add({"", "", "", ""}), AddResult::Ignored);
    EXPECT_TRUE(takeShown().empty());
    EXPECT_EQ(model.Add({"", "e0", "e0", ""}), AddResult::Added);
    EXPECT_EQ(model.Add({"08aa", "", "", ""}), AddResult::Added);
    EXPECT_EQ(model.Add({"", "", "", "Loose name"}), AddResult::Added);
    EXPECT_EQ(Aliases().protocols.snapshot(), (std::vector<ProtocolAlias>{
                                                  {"E0E0", "", "E0", "E0"},
                                                  {"08AA", "08AA", "", ""},
                                                  {"Loose name", "", "", ""},
                                              }));

    struct Case {
        ProtocolInput input;
        AddResult result;
    };
    const Case cases[] = {
        {{"080", "", "", "IP"}, AddResult::Invalid},
        {{"0800", "E", "0", "IP"}, AddResult::Invalid},
        {{"0800", "E0", "0G", "IP"}, AddResult::Invalid},
        {{"08AA", "", "", "Other"}, AddResult::Present},  // same type
        {{"", "E0", "E0", "Other"}, AddResult::Present},  // same SAP pair
        {{"0801", "", "", "E0E0"}, AddResult::Present},   // same name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model.Add(c.input), c.result) << c.input.type << "/" << c.input.name;
        EXPECT_EQ(takeShown(), Texts{c.result == AddResult::Invalid ? kInvalid : kPresent});
    }
    // An empty type or SAP pair does not clash with other empty ones.
    EXPECT_EQ(model.Add({"", "F0", "F0", "NetBIOS"}), AddResult::Added);
    EXPECT_EQ(model.Add({"0800", "", "", "IP"}), AddResult::Added);
}

TEST_F(AliasEditorRules, AddressPagesNameAnAddressByItsTextUnlessGivenAnAlias) {
    IpEditorModel ip(Aliases().ips);
    ip.Open();
    EXPECT_EQ(ip.Add({std::nullopt, "router"}), AddResult::Ignored);
    EXPECT_EQ(ip.Add({std::array<uint8_t, 4>{10, 0, 0, 2}, ""}), AddResult::Added);
    EXPECT_EQ(ip.Add({std::array<uint8_t, 4>{10, 0, 0, 1}, "10.0.0.2"}), AddResult::Present);
    EXPECT_EQ(Aliases().ips.snapshot(), (std::vector<IpAlias>{{"10.0.0.2", "10.0.0.2"}}));

    Ip6EditorModel ip6(Aliases().ip6s);
    ip6.Open();
    EXPECT_EQ(ip6.Add({std::nullopt, "host"}), AddResult::Ignored);
    std::array<uint8_t, 16> address{0x20, 0x01, 0x0D, 0xB8};
    address[15] = 1;
    EXPECT_EQ(ip6.Add({address, ""}), AddResult::Added);
    EXPECT_EQ(ip6.Add({address, "other"}), AddResult::Present);
    const auto stored = Aliases().ip6s.snapshot();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].alias.str(), "0000:0000:0000:0001");
    char text[40];
    ASSERT_EQ(Ip6ToNickName(address.data(), text), 1);
    EXPECT_STREQ(text, "0000:0000:0000:0001");
    EXPECT_EQ(takeShown(), (Texts{kPresent, kPresent}));
}

// A port is kept as typed; an alias may stand without one.
TEST_F(AliasEditorRules, PortKeepsItsTextAsTypedAndAnAliasNeedsNoPort) {
    PortEditorModel model(Aliases().ports);
    model.Open();
    EXPECT_EQ(model.Add({"080", ""}), AddResult::Added);
    EXPECT_EQ(model.Add({"65535", "top"}), AddResult::Added);
    char out[25];
    EXPECT_EQ(PortToNickName(80, out), 3);
    EXPECT_STREQ(out, "80");
    ASSERT_EQ(PortStrToNickName("080", out), 1);
    EXPECT_STREQ(out, "080");
    EXPECT_TRUE(takeShown().empty());

    for (const char* bad : {"65536", "99999", "12a", "123456"}) {
        EXPECT_EQ(model.Add({bad, "web"}), AddResult::Invalid) << bad;
        EXPECT_EQ(takeShown(), Texts{kInvalid}) << bad;
    }
    EXPECT_EQ(model.Add({"", ""}), AddResult::Ignored);
    EXPECT_EQ(model.Add({"80", "top"}), AddResult::Present);
    EXPECT_EQ(takeShown(), Texts{kPresent});
    EXPECT_EQ(model.Add({"", "web"}), AddResult::Added);
    EXPECT_TRUE(takeShown().empty());
    EXPECT_EQ(model.Add({"", "mail"}), AddResult::Present);
    EXPECT_EQ(takeShown(), Texts{kPresent});
    const auto stored = Aliases().ports.snapshot();
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[2].port.str(), "");
    EXPECT_EQ(stored[2].alias.str(), "web");
}

TEST_F(AliasEditorRules, RowsSortAsTextByTheirColumnAndAHeaderClickFlipsIt) {
    for (const char* address : {"9.0.0.1", "10.0.0.2", "100.0.0.1"})
        Aliases().ips.add({address, std::string("h") + address});
    IpEditorModel model(Aliases().ips);
    model.Open();
    ASSERT_FALSE(IpEditorModel::Descending(0));
    EXPECT_EQ(FirstColumn(model), (Texts{"10.0.0.2", "100.0.0.1", "9.0.0.1"}));

    model.ClickHeader(0);
    EXPECT_EQ(FirstColumn(model), (Texts{"9.0.0.1", "100.0.0.1", "10.0.0.2"}));
    model.ClickHeader(0);
    EXPECT_EQ(FirstColumn(model), (Texts{"10.0.0.2", "100.0.0.1", "9.0.0.1"}));

    // A new row joins at the top, then the table is sorted again.
    ASSERT_EQ(model.Add({std::array<uint8_t, 4>{2, 0, 0, 0}, ""}), AddResult::Added);
    EXPECT_EQ(FirstColumn(model), (Texts{"10.0.0.2", "100.0.0.1", "2.0.0.0", "9.0.0.1"}));
    // The list itself keeps its order.
    EXPECT_EQ(Aliases().ips.snapshot().back().address.str(), "2.0.0.0");

    for (const char* port : {"20", "100", "3"})
        Aliases().ports.add({port, std::string("p") + port});
    PortEditorModel ports(Aliases().ports);
    ports.Open();
    EXPECT_EQ(FirstColumn(ports), (Texts{"100", "20", "3"}));
}

TEST(AliasEditorHeader, NamesTheSortColumnOnlyExactly) {
    struct Case {
        const char* header;
        int columns;
        int column;
    };
    const Case cases[] = {
        {"SORT=1", 2, 1}, {"SORT=0", 2, 0}, {"SORT=2", 2, 0}, {"SORT=1 ", 2, 0}, {"", 2, 0},
        {"sort=1", 2, 0}, {"SORT=3", 4, 3}, {"SORT=2", 4, 2}, {"SORT=4", 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SortColumnFromHeader(c.header, c.columns), c.column) << c.header;
}

TEST(AliasEditorTakeBack, SplitsDottedTextIntoFourFields) {
    EXPECT_EQ(DottedToFields("192.168.0.1"), (std::array<uint8_t, 4>{192, 168, 0, 1}));
    EXPECT_EQ(DottedToFields("10.1.2"), (std::array<uint8_t, 4>{10, 1, 2, 0}));
    EXPECT_EQ(DottedToFields("300.1234.x.7"), (std::array<uint8_t, 4>{255, 123, 0, 7}));
}

TEST_F(AliasEditorRules, TakeBackRemovesTheRowAndItsEntry) {
    Aliases().stations.add({"00A0C9000002", "b"});
    Aliases().stations.add({"00A0C9000001", "a"});
    Aliases().stations.add({"00A0C9000003", "c"});
    StationEditorModel model(Aliases().stations);
    model.Open();
    EXPECT_FALSE(model.modified());
    EXPECT_FALSE(model.TakeBack(3));
    const auto taken = model.TakeBack(1);
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, (StationAlias{"00A0C9000002", "b"}));
    EXPECT_TRUE(model.modified());
    EXPECT_EQ(FirstColumn(model), (Texts{"00A0C9000001", "00A0C9000003"}));
    EXPECT_EQ(Aliases().stations.snapshot(), (std::vector<StationAlias>{
                                                 {"00A0C9000001", "a"},
                                                 {"00A0C9000003", "c"},
                                             }));
    model.Reset();
    EXPECT_TRUE(model.rows().empty());
    EXPECT_EQ(Aliases().stations.size(), 0u);
}

StationAddrItem Station(std::array<uint8_t, 6> mac, std::array<uint8_t, 4> ip = {},
                        std::array<uint8_t, 16> ip6 = {}) {
    StationAddrItem item{};
    std::copy(mac.begin(), mac.end(), item.mac);
    std::copy(ip.begin(), ip.end(), item.ipv4);
    std::copy(ip6.begin(), ip6.end(), item.ipv6);
    return item;
}

TEST_F(AliasEditorRules, ImportTakesEachUnicastStationOnceAndSkipsTakenAliases) {
    Aliases().stations.add({"0000E8000009", "00A0C9000002"});
    std::vector<StationAddrItem> items = {
        Station({0x00, 0xA0, 0xC9, 0, 0, 1}),
        Station({0x01, 0x00, 0x5E, 0, 0, 1}),  // group address
        Station({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}),
        Station({0, 0, 0, 0, 0, 0}),
        Station({0x00, 0xA0, 0xC9, 0, 0, 1}),  // seen twice
        Station({0x00, 0xA0, 0xC9, 0, 0, 2}),  // its text is some entry's alias
        Station({0x02, 0xA0, 0xC9, 0, 0, 3}),
    };
    std::vector<const StationAddrItem*> pointers;
    for (const auto& item : items)
        pointers.push_back(&item);
    pointers.push_back(nullptr);

    StationEditorModel model(Aliases().stations);
    model.Open();
    EXPECT_EQ(model.Import(pointers), 2);
    EXPECT_EQ(takeShown(), Texts{kPresent});
    EXPECT_EQ(Aliases().stations.snapshot(), (std::vector<StationAlias>{
                                                 {"0000E8000009", "00A0C9000002"},
                                                 {"00A0C9000001", "00A0C9000001"},
                                                 {"02A0C9000003", "02A0C9000003"},
                                             }));
    // Imported rows go to the top as they come; the table is not sorted again.
    EXPECT_EQ(FirstColumn(model), (Texts{"02A0C9000003", "00A0C9000001", "0000E8000009"}));
    EXPECT_TRUE(model.modified());
}

TEST_F(AliasEditorRules, ImportOfAddressesSkipsAllZeroAndAllOnes) {
    std::array<uint8_t, 16> ones;
    ones.fill(0xFF);
    std::array<uint8_t, 16> global{0x20, 0x01, 0x0D, 0xB8, 0x12, 0x34, 0x56, 0x78,
                                   0x9A, 0xBC, 0xDE, 0xF0, 0x12, 0x34, 0x56, 0x78};
    std::vector<StationAddrItem> items = {
        Station({0, 1, 2, 3, 4, 5}, {192, 168, 0, 1}, global),
        Station({0, 1, 2, 3, 4, 6}, {255, 255, 255, 255}, ones),
        Station({0, 1, 2, 3, 4, 7}, {0, 0, 0, 0}, {}),
    };
    std::vector<const StationAddrItem*> pointers;
    for (const auto& item : items)
        pointers.push_back(&item);

    IpEditorModel ip(Aliases().ips);
    ip.Open();
    EXPECT_EQ(ip.Import(pointers), 1);
    EXPECT_EQ(Aliases().ips.snapshot(), (std::vector<IpAlias>{{"192.168.0.1", "192.168.0.1"}}));

    Ip6EditorModel ip6(Aliases().ip6s);
    ip6.Open();
    EXPECT_EQ(ip6.Import(pointers), 1);
    const auto stored = Aliases().ip6s.snapshot();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].address.str(), "2001:DB8:1234:5678:9ABC:DEF0:1234:5678");
    EXPECT_EQ(stored[0].alias.str(), "2001:DB8:1234:5678:9ABC:");  // its first 24 characters
    EXPECT_TRUE(takeShown().empty());
}

TEST_F(AliasEditorRules, ApplyWritesTheSortColumnAndANewColumnIsKeptForTheNextOpening) {
    writeInfo("~Ip.inf", "SORT=0\r\n10.0.0.1\r\nrouter\r\n9.0.0.1\r\nhost\r\n");
    LoadAll();
    {
        IpEditorModel model(Aliases().ips);
        model.Open();
        EXPECT_EQ(model.sortColumn(), 0);
        model.ClickHeader(1);
        ASSERT_TRUE(model.Apply());
    }
    EXPECT_EQ(readInfo("~Ip.inf"), "SORT=1\r\n10.0.0.1\r\nrouter\r\n9.0.0.1\r\nhost\r\n");
    IpEditorModel again(Aliases().ips);
    again.Open();
    EXPECT_EQ(again.sortColumn(), 1);
    EXPECT_EQ(Aliases().ips.size(), 2u);
    again.ClickHeader(1);  // directions live as long as the library: this one goes back
}

TEST_F(AliasEditorRules, AFailedWriteKeepsTheFileAndCancelReloadsOnlyAChangedPage) {
    writeInfo("~Port.inf", "SORT=0\r\n80\r\nweb\r\n");
    LoadAll();
    PortEditorModel model(Aliases().ports);
    model.Open();
    ASSERT_EQ(model.Add({"21", "ftp"}), AddResult::Added);
    std::filesystem::remove_all(root() / "tmp");
    EXPECT_FALSE(model.Apply());
    EXPECT_EQ(takeShown(), Texts{"File access error."});
    EXPECT_EQ(readInfo("~Port.inf"), "SORT=0\r\n80\r\nweb\r\n");
    EXPECT_EQ(Aliases().ports.size(), 2u);

    model.Cancel();
    EXPECT_EQ(Aliases().ports.snapshot(), (std::vector<PortAlias>{{"80", "web"}}));

    // An unchanged page does not read its file again.
    PortEditorModel untouched(Aliases().ports);
    untouched.Open();
    writeInfo("~Port.inf", "SORT=0\r\n25\r\nmail\r\n");
    untouched.Cancel();
    EXPECT_EQ(Aliases().ports.snapshot(), (std::vector<PortAlias>{{"80", "web"}}));
}

}  // namespace
