#include "netutil/disk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "volume_bytes.h"
#include "win_testing/temp_dir.h"

namespace {

TEST(GetDriveVolumeInfo, CountsEveryFreeBlockIn64Bits) {
    struct statvfs st {};
    st.f_frsize = 512;
    st.f_bsize = 4096;
    st.f_blocks = 20'000'000;  // 10,240,000,000 bytes
    st.f_bfree = 9'765'625;    // 5,000,000,000 bytes
    st.f_bavail = 1;           // free to the caller: not what is reported
    const netutil_disk::VolumeBytes bytes = netutil_disk::VolumeBytesOf(st);
    EXPECT_EQ(bytes.total, 10'240'000'000ull);
    EXPECT_EQ(bytes.free, 5'000'000'000ull);
}

TEST(GetDriveVolumeInfo, QueriesTheVolumeOfAFolder) {
    win_testing::TempDir dir;
    const std::filesystem::space_info space = std::filesystem::space(dir.path());
    uint64_t total = 0, free = 0;
    ASSERT_EQ(GetDriveVolumeInfo(dir.path().c_str(), &total, &free), 1);
    EXPECT_EQ(total, space.capacity);
    EXPECT_GT(free, 0u);
    EXPECT_LE(free, total);

    // The Windows form of the same folder.
    std::string backslashed = dir.path().string();
    for (char& c : backslashed) {
        if (c == '/')
            c = '\\';
    }
    uint64_t total2 = 0, free2 = 0;
    ASSERT_EQ(GetDriveVolumeInfo(backslashed.c_str(), &total2, &free2), 1);
    EXPECT_EQ(total2, total);
}

TEST(GetDriveVolumeInfo, FailsForAMissingFolder) {
    win_testing::TempDir dir;
    uint64_t total = 0, free = 0;
    EXPECT_EQ(GetDriveVolumeInfo((dir.path() / "missing").c_str(), &total, &free), 0);
    EXPECT_EQ(GetDriveVolumeInfo("", &total, &free), 0);
    EXPECT_EQ(GetDriveVolumeInfo(nullptr, &total, &free), 0);
}

}  // namespace
