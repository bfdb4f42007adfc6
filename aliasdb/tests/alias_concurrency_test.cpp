#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "aliasdb_testing/alias_folder_test.h"

namespace {

using namespace tw::alias;

using AliasConcurrency = AliasFolderTest;

// Lookups on other threads while the list is reloaded and edited must only ever see a whole
// entry: the alias that belongs to the address, or nothing.
TEST_F(AliasConcurrency, LookupsSeeWholeEntriesWhileTheListChanges) {
    std::string file = "SORT=0\r\n";
    for (int i = 0; i < 200; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "10.0.%d.%d\r\nhost%d\r\n", i / 256, i % 256, i);
        file += line;
    }
    writeInfo("~Ip.inf", file);
    ASSERT_EQ(LoadIpInfo(), 1);

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&, t] {
            unsigned count = 0;
            while (!stop.load()) {
                const int i = static_cast<int>((count++ * 7 + t) % 200);
                const unsigned char address[4] = {10, 0, static_cast<unsigned char>(i / 256),
                                                  static_cast<unsigned char>(i % 256)};
                char out[ALIAS_NAME_BUFFER_SIZE];
                const std::string expected = "host" + std::to_string(i);
                if (IpToNickName(address, out) == 1 && out != expected &&
                    !(i == 1 && std::string(out) == "extra")) {
                    ++wrong;
                }
                unsigned char back[4] = {};
                if (NickNameToIp(expected.c_str(), back) >= 0 && back[3] != address[3])
                    ++wrong;
            }
        });
    }
    for (int round = 0; round < 50; ++round) {
        ReleaseIpInfo();
        ASSERT_EQ(LoadIpInfo(), 1);
        Aliases().ips.add({"10.0.0.1", "extra"});
        Aliases().ips.removeFirstEqual({"10.0.0.1", "host1"});
    }
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Reloading swaps the list in one step: an alias that the file holds is never missing meanwhile.
TEST_F(AliasConcurrency, ReloadNeverShowsAnEmptyList) {
    writeInfo("~Port.inf", "SORT=0\r\n80\r\nweb\r\n443\r\nsecure\r\n");
    ASSERT_EQ(LoadPortInfo(), 1);
    std::atomic<bool> stop{false};
    std::atomic<int> missed{0};
    std::thread reader([&] {
        char out[ALIAS_NAME_BUFFER_SIZE];
        while (!stop.load()) {
            if (PortToNickName(443, out) != 1)
                ++missed;
        }
    });
    for (int round = 0; round < 200; ++round)
        ASSERT_EQ(Aliases().ports.reload(), 1);
    stop = true;
    reader.join();
    EXPECT_EQ(missed.load(), 0);
    EXPECT_EQ(GetPortCnt(), 2);
}

}  // namespace
