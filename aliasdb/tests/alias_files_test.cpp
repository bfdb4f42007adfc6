#include <filesystem>
#include <string>
#include <vector>

#include "aliasdb_testing/alias_folder_test.h"
#include "win_testing/fifo.h"
#include "win_testing/stale_temporary.h"

namespace {

using namespace tw::alias;

const std::string kAlias24 = "abcdefghijklmnopqrstuvwx";

using AliasFiles = AliasFolderTest;

TEST_F(AliasFiles, StationFileIsWrittenWithCrLfAndReadBackInOrder) {
    auto& stations = Aliases().stations;
    stations.add({"00A0C9123456", "printer"});
    stations.add({"0000E8000001", kAlias24});
    stations.add({"00A0C9123456", "again"});
    ASSERT_EQ(WriteStationFile(&stations, "SORT=1"), 1);
    EXPECT_EQ(readInfo("~Station.inf"), "SORT=1\r\n00A0C9123456\r\nprinter\r\n0000E8000001\r\n" +
                                            kAlias24 + "\r\n00A0C9123456\r\nagain\r\n");

    const auto written = stations.snapshot();
    ReleaseStationInfo();
    EXPECT_EQ(GetStationCnt(), 0);
    ASSERT_EQ(LoadStationInfo(), 1);
    EXPECT_EQ(stations.snapshot(), written);
    EXPECT_EQ(stations.header(), "SORT=1");
    EXPECT_TRUE(presenter_.shown().empty());
}

TEST_F(AliasFiles, ProtocolFileHoldsFourLinesAnEntry) {
    auto& protocols = Aliases().protocols;
    protocols.add({"Vendor", "9000", "", ""});
    protocols.add({"E0E0", "", "E0", "E0"});
    ASSERT_EQ(WriteProtocolFile(&protocols, "SORT=3"), 1);
    EXPECT_EQ(readInfo("~Protocol.inf"),
              "SORT=3\r\nVendor\r\n9000\r\n\r\n\r\nE0E0\r\n\r\nE0\r\nE0\r\n");
    const auto written = protocols.snapshot();
    ASSERT_EQ(protocols.reload(), 1);
    EXPECT_EQ(protocols.snapshot(), written);
    EXPECT_EQ(protocols.header(), "SORT=3");
}

template <typename List, typename Write, typename Entry>
void ExpectRoundTrip(List& list, Write write, const std::vector<Entry>& entries) {
    for (const auto& entry : entries)
        list.add(entry);
    ASSERT_EQ(write(&list, "SORT=0"), 1);
    list.reset();
    ASSERT_EQ(list.load(), 1);
    EXPECT_EQ(list.snapshot(), entries);
    EXPECT_EQ(list.header(), "SORT=0");
}

TEST_F(AliasFiles, AddressListsRoundTripAtTheirLongestFields) {
    ExpectRoundTrip(Aliases().ips, WriteIpFile,
                    std::vector<IpAlias>{{"192.168.100.200", kAlias24}, {"10.0.0.1", "router"}});
    ExpectRoundTrip(
        Aliases().ip6s, WriteIp6File,
        std::vector<Ip6Alias>{{"1111:2222:3333:4444:5555:6666:7777:8888", kAlias24}, {":1", "lo"}});
    ExpectRoundTrip(Aliases().ports, WritePortFile,
                    std::vector<PortAlias>{{"65535", kAlias24}, {"080", "web"}});
}

TEST_F(AliasFiles, LfOnlyFileReadsLikeCrLf) {
    writeInfo("~Ip.inf", "SORT=1\n10.0.0.1\nrouter\n192.168.0.9\n" + kAlias24 + "\n");
    ASSERT_EQ(LoadIpInfo(), 1);
    const std::vector<IpAlias> expected{{"10.0.0.1", "router"}, {"192.168.0.9", kAlias24}};
    EXPECT_EQ(Aliases().ips.snapshot(), expected);
    EXPECT_EQ(Aliases().ips.header(), "SORT=1");
}

TEST_F(AliasFiles, IncompleteLastEntryIsDropped) {
    writeInfo("~Station.inf", "SORT=0\r\n00A0C9123456\r\nprinter\r\n0000E8000001\r\n");
    ASSERT_EQ(LoadStationInfo(), 1);
    EXPECT_EQ(GetStationCnt(), 1);
}

TEST_F(AliasFiles, LastLineWithoutLineEndStillCounts) {
    writeInfo("~Port.inf", "SORT=0\r\n80\r\nweb");
    ASSERT_EQ(LoadPortInfo(), 1);
    EXPECT_EQ(Aliases().ports.snapshot(), (std::vector<PortAlias>{{"80", "web"}}));
}

TEST_F(AliasFiles, HeaderOnlyOrEmptyFileGivesEmptyList) {
    writeInfo("~Ip6.inf", "SORT=1\r\n");
    ASSERT_EQ(LoadIp6Info(), 1);
    EXPECT_EQ(GetIp6Cnt(), 0);
    EXPECT_EQ(Aliases().ip6s.header(), "SORT=1");

    writeInfo("~Ip6.inf", "");
    ASSERT_EQ(Aliases().ip6s.reload(), 1);
    EXPECT_EQ(GetIp6Cnt(), 0);
    EXPECT_EQ(Aliases().ip6s.header(), "");
}

// A line longer than its field fills the field and its rest becomes the next field; the
// character at the read limit is lost, exactly as the bounded reads have always done.
TEST_F(AliasFiles, OverlongLineShiftsTheFollowingFields) {
    writeInfo("~Station.inf", "SORT=0\r\n00A0C9123456XY\r\nprinter\r\n");
    ASSERT_EQ(LoadStationInfo(), 1);
    EXPECT_EQ(Aliases().stations.snapshot(), (std::vector<StationAlias>{{"00A0C9123456", "Y"}}));
}

TEST_F(AliasFiles, MissingFileLeavesListAndHeaderAsTheyAre) {
    writeInfo("~Port.inf", "SORT=1\r\n80\r\nweb\r\n");
    ASSERT_EQ(LoadPortInfo(), 1);
    std::filesystem::remove(info("~Port.inf"));
    char header[ALIAS_HEADER_BUFFER_SIZE] = "keep";
    EXPECT_EQ(ReadPortFile(&Aliases().ports, header), 1);
    EXPECT_STREQ(header, "keep");
    EXPECT_EQ(GetPortCnt(), 1);
    ASSERT_EQ(LoadPortInfo(), 1);
    EXPECT_EQ(Aliases().ports.header(), "SORT=1");
    EXPECT_TRUE(presenter_.shown().empty());
}

TEST_F(AliasFiles, EachListKeepsTheHeaderOfItsOwnFile) {
    writeInfo("~Ip.inf", "SORT=1\r\n");
    writeInfo("~Ip6.inf", "SORT=0\r\n");
    ASSERT_EQ(LoadIpInfo(), 1);
    ASSERT_EQ(LoadIp6Info(), 1);
    EXPECT_EQ(Aliases().ips.header(), "SORT=1");
    EXPECT_EQ(Aliases().ip6s.header(), "SORT=0");
    // Writing keeps the header that was loaded; only the file changes.
    ASSERT_EQ(WriteIpFile(&Aliases().ips, "SORT=0"), 1);
    EXPECT_EQ(Aliases().ips.header(), "SORT=1");
}

TEST_F(AliasFiles, HeaderIsWrittenAsAtMostSixCharacters) {
    ASSERT_EQ(WriteIpFile(&Aliases().ips, "SORT=12345"), 1);
    EXPECT_EQ(readInfo("~Ip.inf"), "SORT=1\r\n");
}

TEST_F(AliasFiles, WriteWithoutTmpFolderShows203AndKeepsTheOldFile) {
    writeInfo("~Station.inf", "SORT=0\r\n00A0C9123456\r\nprinter\r\n");
    std::filesystem::remove_all(root() / "tmp");
    Aliases().stations.add({"0000E8000001", "new"});
    EXPECT_EQ(WriteStationFile(&Aliases().stations, "SORT=1"), 0);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"File access error."});
    EXPECT_EQ(readInfo("~Station.inf"), "SORT=0\r\n00A0C9123456\r\nprinter\r\n");
    EXPECT_EQ(GetStationCnt(), 1);
}

TEST_F(AliasFiles, FailedRenameKeepsTheOldFile) {
    // A folder in the file's place cannot be replaced by a file.
    std::filesystem::create_directories(info("~Port.inf") / "keep");
    Aliases().ports.add({"80", "web"});
    EXPECT_EQ(WritePortFile(&Aliases().ports, "SORT=0"), 0);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"File access error."});
    EXPECT_TRUE(std::filesystem::is_directory(info("~Port.inf") / "keep"));
}

TEST_F(AliasFiles, ReplacingLeavesNoOldFileBehindAndNoTemporaryInInfo) {
    writeInfo("~Port.inf", "SORT=0\r\n21\r\nftp\r\n");
    Aliases().ports.add({"80", "web"});
    ASSERT_EQ(WritePortFile(&Aliases().ports, "SORT=0"), 1);
    EXPECT_EQ(readInfo("~Port.inf"), "SORT=0\r\n80\r\nweb\r\n");
    std::vector<std::filesystem::path> names;
    for (const auto& item : std::filesystem::directory_iterator(root() / "info")) {
        names.push_back(item.path().filename());
    }
    EXPECT_EQ(names, std::vector<std::filesystem::path>{"~Port.inf"});
}

TEST_F(AliasFiles, AFileThatCannotBeOpenedShows203AndKeepsTheList) {
    std::filesystem::create_directories(info("~Station.inf"));
    const win_testing::Fifo fifo(info("~Ip.inf"));
    Aliases().stations.add({"00A0C9123456", "printer"});
    Aliases().ips.add({"10.0.0.1", "router"});
    char header[ALIAS_HEADER_BUFFER_SIZE] = {};
    EXPECT_EQ(ReadStationFile(&Aliases().stations, header), 0);
    EXPECT_EQ(ReadIpFile(&Aliases().ips, header), 0);
    EXPECT_EQ(LoadIpInfo(), 0);
    EXPECT_EQ(GetStationCnt(), 1);
    EXPECT_EQ(GetIpCnt(), 1);
    EXPECT_EQ(shownTexts(), std::vector<std::string>(3, "File access error."));
}

TEST_F(AliasFiles, WritingRemovesWhatKilledWritesLeftBehind) {
    const auto stale = win_testing::StaleTemporary(info("~Port.inf"), root() / "tmp");
    ASSERT_FALSE(stale.empty());
    Aliases().ports.add({"80", "web"});
    ASSERT_EQ(WritePortFile(&Aliases().ports, "SORT=0"), 1);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::is_empty(root() / "tmp"));
}

TEST_F(AliasFiles, MissingInfoFolderIsAFailureNotAMissingFile) {
    std::filesystem::remove_all(root() / "info");
    EXPECT_EQ(LoadProtocolInfo(), 0);
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"File access error."});
}

TEST_F(AliasFiles, NullArgumentsFailQuietly) {
    EXPECT_EQ(ReadIpFile(nullptr, nullptr), 0);
    EXPECT_EQ(WriteIpFile(nullptr, "SORT=0"), 0);
    EXPECT_EQ(CleanUpIpList(nullptr), 0);
    EXPECT_EQ(WriteIpFile(&Aliases().ips, nullptr), 1);
    EXPECT_EQ(readInfo("~Ip.inf"), "\r\n");
}

}  // namespace
