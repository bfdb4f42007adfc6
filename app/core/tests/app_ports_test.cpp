#include "core/settings/app_ports.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/settings/app_port_list.h"
#include "win_testing/temp_dir.h"

namespace {

using namespace core;

std::vector<char> FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void WriteBytes(const std::filesystem::path& path, const void* data, size_t size) {
    std::ofstream(path, std::ios::binary)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool SameTable(const AppPortTable& a, const AppPortTable& b) {
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

class AppPortFileTest : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directory(dir.path() / "info"); }
    std::filesystem::path file() const { return dir.path() / "info" / "~apl.inf"; }
    std::string installDir() const { return dir.path().string(); }

    win_testing::TempDir dir;
};

TEST(AppPortTableTest, DefaultTableAndItsWalk) {
    AppPortTable table = DefaultAppPortTable();
    const char* names[] = {"WWW", "FTP", "SMTP",  "POP3", "TELNET", "NetBIOS",
                           "DNS", "NTP", "IDENT", "SNMP", "DHCP",   "Others"};
    for (size_t i = 0; i < APP_PORT_ENTRIES; ++i) {
        EXPECT_EQ(table[i].inUse, 1u);
        EXPECT_STREQ(table[i].name, names[i]);
        size_t length = std::strlen(names[i]);
        for (size_t j = length; j < sizeof table[i].name; ++j)
            EXPECT_EQ(table[i].name[j], '\0');
    }
    EXPECT_EQ(table[1].portLow, 20u);
    EXPECT_EQ(table[1].portHigh, 21u);
    EXPECT_EQ(table[7].udp, 0u);
    EXPECT_EQ(table[11].portLow, 0xFFFFFFFFu);
    EXPECT_EQ(AppPortWalkLength(table), 11u);
    table[4].tcp = table[4].udp = 0;
    EXPECT_EQ(AppPortWalkLength(table), 4u);
    table[11].tcp = 1;
    for (AppPortEntry& entry : table)
        entry.tcp = 1;
    EXPECT_EQ(AppPortWalkLength(table), 11u);
}

TEST_F(AppPortFileTest, WritesTheWholeTableAndReadsItBack) {
    AppPortList list(DefaultAppPortTable());
    list.TakeOut(0);
    ASSERT_TRUE(list.Add({"WEB", "8080", "", true, false}).added);
    EXPECT_FALSE(WriteAppPortTable(installDir(), list.table()));
    EXPECT_EQ(FileBytes(file()).size(), 480u);
    AppPortTable read = DefaultAppPortTable();
    EXPECT_FALSE(ReadAppPortTable(installDir(), read));
    EXPECT_TRUE(SameTable(read, list.table()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "info"), {}), 1);
}

TEST_F(AppPortFileTest, ShortFileReplacesWholeRecordsOnly) {
    AppPortTable written = DefaultAppPortTable();
    std::strcpy(written[0].name, "HTTP");
    std::strcpy(written[1].name, "FILES");
    std::strcpy(written[2].name, "MAIL");
    WriteBytes(file(), written.data(), 100);
    AppPortTable read = DefaultAppPortTable();
    EXPECT_EQ(ReadAppPortTable(installDir(), read), ErrorMessage(203));
    EXPECT_STREQ(read[0].name, "HTTP");
    EXPECT_STREQ(read[1].name, "FILES");
    EXPECT_STREQ(read[2].name, "SMTP");
    AppPortTable defaults = DefaultAppPortTable();
    EXPECT_EQ(std::memcmp(&read[2], &defaults[2], 10 * sizeof(AppPortEntry)), 0);
}

TEST_F(AppPortFileTest, ReadRangesAndNamesAreMended) {
    AppPortTable written = DefaultAppPortTable();
    written[0].portLow = 70000;
    written[0].portHigh = 0xFFFFFFFF;
    written[1].portLow = 90;
    written[1].portHigh = 80;
    std::memset(written[2].name, 'A', sizeof written[2].name);
    WriteBytes(file(), written.data(), sizeof written);
    AppPortTable read = DefaultAppPortTable();
    EXPECT_FALSE(ReadAppPortTable(installDir(), read));
    EXPECT_EQ(read[0].portLow, 65535u);
    EXPECT_EQ(read[0].portHigh, 65535u);
    EXPECT_EQ(read[1].portLow, 80u);
    EXPECT_EQ(read[1].portHigh, 90u);
    EXPECT_EQ(std::strlen(read[2].name), 19u);
    // The end mark keeps its ports.
    EXPECT_EQ(read[11].portLow, 0xFFFFFFFFu);
}

TEST_F(AppPortFileTest, MissingFileOrFolderIsSilent) {
    AppPortTable table = DefaultAppPortTable();
    EXPECT_FALSE(ReadAppPortTable(installDir(), table));
    EXPECT_TRUE(SameTable(table, DefaultAppPortTable()));
    std::filesystem::remove(dir.path() / "info");
    EXPECT_FALSE(WriteAppPortTable(installDir(), table));
}

// Files may grow to 100 bytes while it lives, so that a table's write fails part-way.
class FileSizeLimit {
  public:
    FileSizeLimit() {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = previous_;
        small.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousSignal_);
    }

  private:
    rlimit previous_{};
    void (*previousSignal_)(int) = nullptr;
};

TEST_F(AppPortFileTest, FailedWriteKeepsTheOldFile) {
    AppPortTable old = DefaultAppPortTable();
    std::strcpy(old[0].name, "OLD");
    ASSERT_FALSE(WriteAppPortTable(installDir(), old));
    {
        FileSizeLimit limit;
        EXPECT_EQ(WriteAppPortTable(installDir(), DefaultAppPortTable()), ErrorMessage(203));
    }
    AppPortTable read = DefaultAppPortTable();
    EXPECT_FALSE(ReadAppPortTable(installDir(), read));
    EXPECT_STREQ(read[0].name, "OLD");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "info"), {}), 1);
}

std::vector<std::string> RowNames(const AppPortList& list) {
    std::vector<std::string> names;
    for (const AppPortRow& row : list.rows())
        names.push_back(row.name);
    return names;
}

TEST(AppPortListTest, DefaultRowsSortedByPort) {
    AppPortList list(DefaultAppPortTable());
    EXPECT_EQ(RowNames(list),
              (std::vector<std::string>{"FTP", "TELNET", "SMTP", "DNS", "DHCP", "WWW", "POP3",
                                        "IDENT", "NTP", "NetBIOS", "SNMP"}));
    const AppPortRow& ntp = list.rows()[8];
    EXPECT_EQ(ntp.ports, "123");
    EXPECT_EQ(ntp.tcp, "*");
    EXPECT_EQ(ntp.udp, "");
    EXPECT_EQ(list.rows()[0].ports, "20-21");
    EXPECT_FALSE(list.CanAdd());
    EXPECT_TRUE(list.CanTakeOut());
    list.SortBy(APP_COLUMN_NAME);
    EXPECT_EQ(RowNames(list)[0], "DHCP");
    EXPECT_EQ(RowNames(list)[1], "DNS");
    EXPECT_EQ(RowNames(list)[5], "NetBIOS");
    // Unsigned bytes: a code-page name with a byte above 0x7F sorts last.
    list.TakeOut(0);
    ASSERT_TRUE(list.Add({"\x83\x65", "9", "", true, true}).added);
    EXPECT_EQ(RowNames(list).back(), "\x83\x65");
    list.SortBy(APP_COLUMN_UDP);
    EXPECT_EQ(RowNames(list)[0], "NTP");
}

TEST(AppPortListTest, TakeOutAndAdd) {
    AppPortList list(DefaultAppPortTable());
    AppPortInput taken = list.TakeOut(8);
    EXPECT_EQ(taken.name, "NTP");
    EXPECT_EQ(taken.firstPort, "123");
    EXPECT_EQ(taken.lastPort, "123");
    EXPECT_TRUE(taken.tcp);
    EXPECT_FALSE(taken.udp);
    EXPECT_EQ(list.rows().size(), 10u);
    EXPECT_TRUE(list.CanAdd());
    EXPECT_EQ(list.table()[7].inUse, 0u);

    struct AddCase {
        const char* what;
        AppPortInput input;
        FileMessage warning;
        bool added;
    };
    const std::vector<AddCase> cases = {
        {"no first port", {"X", "", "80", true, true}, Warning(1102), false},
        {"port too high", {"X", "80", "65536", true, true}, Warning(1102), false},
        {"neither flag", {"X", "8000", "", false, false}, Warning(1102), false},
        {"same range as DNS", {"NAMES", "53", "", true, true}, Warning(1101), false},
        {"web", {"WEB", "8080", "8080", true, false}, {}, true},
        {"web again", {"WEB", "8080", "8080", true, false}, Warning(1101), false},
        {"no free slot", {"LOW", "90", "80", true, true}, {}, false},
    };
    for (const AddCase& c : cases) {
        AppPortList::AddResult result = list.Add(c.input);
        EXPECT_EQ(result.warning, c.warning) << c.what;
        EXPECT_EQ(result.added, c.added) << c.what;
    }
    EXPECT_EQ(list.rows().size(), 11u);
    EXPECT_FALSE(list.CanAdd());
    EXPECT_STREQ(list.table()[7].name, "WEB");
    EXPECT_EQ(list.table()[7].udp, 0u);

    list.TakeOut(0);
    ASSERT_TRUE(list.Add({"LOW", "90", "80", true, true}).added);
    EXPECT_EQ(list.table()[1].portLow, 80u);
    EXPECT_EQ(list.table()[1].portHigh, 90u);
}

TEST(AppPortListTest, AddNeedsAFreeSlotInsideTheWalk) {
    AppPortTable table = DefaultAppPortTable();
    table[3].tcp = table[3].udp = 0;
    AppPortList list(table);
    EXPECT_EQ(list.rows().size(), 3u);
    EXPECT_FALSE(list.CanAdd());
    list.UseDefaults();
    EXPECT_EQ(list.rows().size(), 11u);
    EXPECT_TRUE(SameTable(list.table(), DefaultAppPortTable()));
}

}  // namespace
