#include <cstring>
#include <string>

#include "aliasdb_testing/alias_folder_test.h"
#include "filterui/alias.h"

namespace {

using tw::alias::Aliases;

using AliasExports = AliasFolderTest;

// The exports reach the one store: what the store holds, each export finds, and a list the
// exports fill is the store's.
TEST_F(AliasExports, ForwardToTheStore) {
    Aliases().stations.add({"00A0C9112233", "router"});
    Aliases().ips.add({"10.0.0.1", "gateway"});
    Aliases().ip6s.add({"2001:db8::1", "six"});
    Aliases().ports.add({"8080", "proxy"});
    Aliases().protocols.add({"ipx", "8137", "E0", "E0"});

    char out[ALIAS_IP6_BUFFER_SIZE] = {};
    EXPECT_EQ(StationToNickName("00A0C9112233", out), 1);
    EXPECT_STREQ(out, "router");
    const unsigned char ip[4] = {10, 0, 0, 1};
    EXPECT_EQ(IpToNickName(ip, out), 1);
    EXPECT_STREQ(out, "gateway");
    EXPECT_EQ(Ip6StrToNickName("2001:db8::1", out), 1);
    EXPECT_STREQ(out, "six");
    EXPECT_EQ(PortToNickName(8080, out), 1);
    EXPECT_STREQ(out, "proxy");
    EXPECT_EQ(SapToName("E0", "E0", out), 1);
    EXPECT_STREQ(out, "ipx");
    unsigned char bytes[4] = {};
    EXPECT_EQ(NickNameToIp("gateway", bytes), 1);
    EXPECT_EQ(std::memcmp(bytes, ip, 4), 0);

    EXPECT_EQ(GetStationCnt(), 1);
    EXPECT_EQ(GetPortCnt(), 1);
    EXPECT_EQ(ReleasePortInfo(), 0);
    EXPECT_EQ(tw::alias::GetPortCnt(), 0);
}

}  // namespace
