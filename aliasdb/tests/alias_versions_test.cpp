#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "aliasdb_testing/alias_folder_test.h"
#include "ipv6text/ipv6text.h"

// Lookups read a published version of each list: exact keys, the first equal entry, and one
// whole version at a time while other threads replace it.
namespace {

using namespace tw::alias;

using AliasVersions = AliasFolderTest;

std::string Text(const char* out) {
    return std::string(out);
}

// Each list holds the key twice ("first" before "second") and the alias "first" twice too.
TEST_F(AliasVersions, FirstEqualEntryWinsInEveryLookup) {
    Aliases().stations.append(
        {{"00A0C9000001", "first"}, {"00A0C9000001", "second"}, {"00A0C9000002", "first"}});
    Aliases().ips.append({{"10.0.0.1", "first"}, {"10.0.0.1", "second"}, {"10.0.0.2", "first"}});
    unsigned char ip6[16] = {0x20, 0x01, 0x0D, 0xB8};
    ip6[15] = 1;
    char ip6Text[64] = {};
    FormatIp6AddrSimple2(ip6Text, ip6);
    Aliases().ip6s.append(
        {{ip6Text, "first"}, {ip6Text, "second"}, {"FE80::1", "third"}, {"FE80::2", "third"}});
    Aliases().ports.append({{"80", "first"}, {"80", "second"}, {"81", "first"}});
    Aliases().protocols.append({{"first", "0800", "AA", "AA"},
                                {"second", "0800", "AA", "AA"},
                                {"first", "0806", "BB", "BB"}});

    const unsigned char ip[4] = {10, 0, 0, 1};
    struct Case {
        const char* what;
        std::function<std::string()> lookup;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"station",
         [] {
             char o[32];
             StationToNickName("00A0C9000001", o);
             return Text(o);
         },
         "first"},
        {"ip bytes",
         [&] {
             char o[32];
             IpToNickName(ip, o);
             return Text(o);
         },
         "first"},
        {"ip text",
         [] {
             char o[32];
             IpStrToNickName("10.0.0.1", o);
             return Text(o);
         },
         "first"},
        {"ip6 bytes",
         [&] {
             char o[64];
             Ip6ToNickName(ip6, o);
             return Text(o);
         },
         "first"},
        {"ip6 text",
         [&] {
             char o[64];
             Ip6StrToNickName(ip6Text, o);
             return Text(o);
         },
         "first"},
        {"port",
         [] {
             char o[32];
             PortToNickName(80, o);
             return Text(o);
         },
         "first"},
        {"port text",
         [] {
             char o[32];
             PortStrToNickName("80", o);
             return Text(o);
         },
         "first"},
        {"type",
         [] {
             char o[32];
             ProtocolTypeToName("0800", o);
             return Text(o);
         },
         "first"},
        {"sap",
         [] {
             char o[32];
             SapToName("AA", "AA", o);
             return Text(o);
         },
         "first"},
        {"name to ip",
         [] {
             unsigned char o[4] = {};
             NickNameToIp("first", o);
             return std::to_string(o[3]);
         },
         "1"},
        {"name to ip6",
         [] {
             unsigned char o[16] = {};
             NickNameToIp6("third", o);
             return std::to_string(o[15]);
         },
         "1"},
        {"station by alias",
         [] { return Aliases().stations.findFirst(AliasKey::Alias, "first")->mac.str(); },
         "00A0C9000001"},
        {"port by alias",
         [] { return Aliases().ports.findFirst(AliasKey::Alias, "first")->port.str(); }, "80"},
        {"protocol by name",
         [] { return Aliases().protocols.findFirst(ProtocolKey::Name, "first")->type.str(); },
         "0800"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(), c.expected) << c.what;

    // With the first gone, the next equal entry is found.
    ASSERT_TRUE(Aliases().stations.removeFirstEqual({"00A0C9000001", "first"}));
    char out[ALIAS_NAME_BUFFER_SIZE];
    ASSERT_EQ(StationToNickName("00A0C9000001", out), 1);
    EXPECT_STREQ(out, "second");
    EXPECT_EQ(Aliases().stations.findFirst(AliasKey::Alias, "first")->mac.str(), "00A0C9000002");
}

// Thousands of keys, each filed twice far apart, probe through full stretches of the index.
TEST_F(AliasVersions, FirstWinsAmongThousandsOfDuplicates) {
    constexpr int kCount = 5000;
    std::vector<PortAlias> entries;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < kCount; ++i)
            entries.push_back({std::to_string(i), (round ? "late" : "early") + std::to_string(i)});
    }
    Aliases().ports.append(entries);
    int wrong = 0;
    for (int i = 0; i < kCount; ++i) {
        char out[ALIAS_NAME_BUFFER_SIZE];
        if (PortToNickName(static_cast<unsigned short>(i), out) != 1 ||
            out != "early" + std::to_string(i))
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    char out[ALIAS_NAME_BUFFER_SIZE];
    EXPECT_EQ(PortToNickName(kCount, out), 5);
    EXPECT_STREQ(out, "5000");
}

// Only the whole key text matches: no prefix, no longer text, no other case, no text that ends
// in or holds a NUL, and a text too long for the field matches nothing.
TEST_F(AliasVersions, KeysMatchOnlyExactly) {
    Aliases().stations.append({{"00A0C9123456", "nic"}, {"", "blank"}});
    Aliases().protocols.append({{"ipx", "8137", "E0", "E0"}});
    using namespace std::string_view_literals;
    const struct {
        std::string_view text;
        const char* expected;  // alias found, or null
    } cases[] = {
        {"00A0C9123456", "nic"},
        {"00A0C912345", nullptr},
        {"00A0C91234567", nullptr},
        {"00a0c9123456", nullptr},
        {"00A0C9123456\0"sv, nullptr},
        {"00A0C9\0"sv
         "123456",
         nullptr},
        {"00A0C9123456789012345", nullptr},
        {"", "blank"},
    };
    for (const auto& c : cases) {
        const auto found = Aliases().stations.findFirst(AliasKey::Address, c.text);
        EXPECT_EQ(found ? found->alias.str() : "(none)", c.expected ? c.expected : "(none)")
            << std::string(c.text);
    }
    EXPECT_TRUE(Aliases().protocols.findFirst(ProtocolKey::SapPair, SapPairKey("E0", "E0")));
    for (const std::string& pair : {SapPairKey("E0", "E"), SapPairKey("E", "0E0"),
                                    std::string("E0E0"), SapPairKey("E0", "E0") + '\0'}) {
        EXPECT_FALSE(Aliases().protocols.findFirst(ProtocolKey::SapPair, pair));
    }
}

// Addresses and ports given as numbers find only entries whose text is the one the number is
// shown as: no leading zeros or blanks, four parts; the first such entry wins.
TEST_F(AliasVersions, NumbersFindOnlyTheTextTheyAreShownAs) {
    Aliases().ips.append({{"010.0.0.1", "padded"},
                          {" 10.0.0.1", "blank"},
                          {"10.0.0.1", "plain"},
                          {"10.0.0.1", "second"},
                          {"10.0.1", "short"},
                          {"255.255.255.255", "top"}});
    Aliases().ports.append({{"0080", "padded"}, {"80", "web"}, {"80", "second"}, {"0", "zero"}});
    const struct {
        std::array<unsigned char, 4> ip;
        int result;
        const char* text;
    } ips[] = {{{10, 0, 0, 1}, 1, "plain"},
               {{10, 0, 1, 0}, 0, "10.0.1.0"},
               {{255, 255, 255, 255}, 1, "top"}};
    for (const auto& c : ips) {
        char out[ALIAS_NAME_BUFFER_SIZE];
        EXPECT_EQ(IpToNickName(c.ip.data(), out), c.result) << c.text;
        EXPECT_STREQ(out, c.text);
    }
    char out[ALIAS_NAME_BUFFER_SIZE];
    EXPECT_EQ(IpStrToNickName("010.0.0.1", out), 1);
    EXPECT_STREQ(out, "padded");
    EXPECT_EQ(PortToNickName(80, out), 1);
    EXPECT_STREQ(out, "web");
    EXPECT_EQ(PortToNickName(0, out), 1);
    EXPECT_STREQ(out, "zero");
    EXPECT_EQ(PortStrToNickName("0080", out), 1);
    EXPECT_STREQ(out, "padded");
}

// The texts shown for addresses and ports without an alias.
TEST_F(AliasVersions, AddressesWithoutAliasShowAsNumbers) {
    Aliases().ips.add({"10.0.0.1", "router"});
    Aliases().ports.add({"80", "web"});
    const struct {
        std::array<unsigned char, 4> ip;
        const char* text;
    } ips[] = {{{0, 0, 0, 0}, "0.0.0.0"},
               {{255, 255, 255, 255}, "255.255.255.255"},
               {{1, 22, 133, 9}, "1.22.133.9"},
               {{10, 0, 0, 10}, "10.0.0.10"}};
    for (const auto& c : ips) {
        char out[ALIAS_NAME_BUFFER_SIZE];
        EXPECT_EQ(IpToNickName(c.ip.data(), out), 0);
        EXPECT_STREQ(out, c.text);
    }
    const struct {
        unsigned short port;
        const char* text;
    } ports[] = {{0, "0"},     {9, "9"},       {10, "10"},       {99, "99"},
                 {100, "100"}, {8080, "8080"}, {10000, "10000"}, {65535, "65535"}};
    for (const auto& c : ports) {
        char out[ALIAS_NAME_BUFFER_SIZE];
        EXPECT_EQ(PortToNickName(c.port, out), static_cast<int>(std::strlen(c.text)) + 1);
        EXPECT_STREQ(out, c.text);
    }
}

// Two versions of one list: the same addresses, in opposite orders, with aliases "a<i>" and
// "b<i>" of different counts. A lookup that mixed the index of one version with the entries of
// the other would give the alias of another address; a snapshot that mixed them would hold
// both letters; a freed version still read would show under the sanitizers.
TEST_F(AliasVersions, ReadersSeeTheOldOrTheNewListNeverAMix) {
    constexpr int kCountA = 300, kCountB = 200;
    auto file = [](char letter, int count, bool reversed) {
        std::string text = "SORT=0\r\n";
        for (int n = 0; n < count; ++n) {
            const int i = reversed ? count - 1 - n : n;
            char line[64];
            std::snprintf(line, sizeof line, "10.0.%d.%d\r\n%c%d\r\n", i / 256, i % 256, letter, i);
            text += line;
        }
        return text;
    };
    const std::string fileA = file('a', kCountA, false), fileB = file('b', kCountB, true);
    writeInfo("~Ip.inf", fileA);
    ASSERT_EQ(LoadIpInfo(), 1);

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0}, lookups{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&, t] {
            for (unsigned count = 0; !stop.load(); ++count) {
                const int i = static_cast<int>((count * 7 + t) % kCountB);
                const unsigned char address[4] = {10, 0, static_cast<unsigned char>(i / 256),
                                                  static_cast<unsigned char>(i % 256)};
                char out[ALIAS_NAME_BUFFER_SIZE];
                const std::string digits = std::to_string(i);
                if (IpToNickName(address, out) != 1 || (out != "a" + digits && out != "b" + digits))
                    ++wrong;
                unsigned char back[4] = {};
                const std::string name = (count % 2 ? "a" : "b") + digits;
                if (NickNameToIp(name.c_str(), back) >= 0 && back[3] != address[3])
                    ++wrong;
                const std::size_t size = Aliases().ips.size();
                if (size != kCountA && size != kCountB)
                    ++wrong;
                if (count % 64 == 0) {
                    const auto rows = Aliases().ips.snapshot();
                    const char letter = rows.size() == kCountA ? 'a' : 'b';
                    for (const IpAlias& row : rows) {
                        if (row.alias.c_str()[0] != letter)
                            ++wrong;
                    }
                }
                ++lookups;
            }
        });
    }
    for (int round = 0; round < 150; ++round) {
        writeInfo("~Ip.inf", round % 2 ? fileA : fileB);
        ASSERT_EQ(Aliases().ips.reload(), 1);
    }
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(lookups.load(), 0);
}

}  // namespace
