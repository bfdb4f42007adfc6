#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "alias_fixture.h"

namespace {

using tw::alias::Aliases;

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

}  // namespace
