#include "netutil/file_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FileName, NameAfterTheLastSeparator) {
    const struct {
        const char* path;
        int nameAt;
        const char* dir;
    } cases[] = {
        {"C:\\dir\\name.txt", 7, "C:\\dir"},
        {"/home/user/cap.tnw", 11, "/home/user"},
        {"log\\20031231.trf", 4, "log"},
        {"mixed\\a/b.txt", 8, "mixed\\a"},
        {"name.txt", 0, "name.txt"},
        {"\\name.txt", 0, "\\name.txt"},  // a separator in the first position alone
        {"C:\\dir\\", 7, "C:\\dir"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileNamePtr(c.path), c.path + c.nameAt) << c.path;
        char dir[1025];
        std::memset(dir, '#', sizeof dir);
        EXPECT_EQ(RemoveFileName(c.path, dir), static_cast<int>(std::strlen(c.dir))) << c.path;
        EXPECT_STREQ(dir, c.dir);
    }
}

TEST(FileName, LongPathIsCopiedWithinTheBound) {
    const std::string path = std::string(1500, 'a') + "\\b";
    char dir[1026];
    dir[1025] = '#';
    EXPECT_EQ(RemoveFileName(path.c_str(), dir), 1024);
    EXPECT_EQ(dir[1025], '#');
    EXPECT_EQ(std::string(dir), std::string(1024, 'a'));
}

TEST(FileName, ExtensionsAndFileTypes) {
    char name[32] = "capture.2003.tnw";
    RemoveExt(name);
    EXPECT_STREQ(name, "capture");
    char plain[32] = "noext";
    RemoveExt(plain);
    EXPECT_STREQ(plain, "noext");

    const struct {
        const char* ext;
        int type;
        const char* upper;
    } types[] = {
        {"csv", 2, "CSV"}, {"Prn", 1, "PRN"}, {"txt", 0, "TXT"}, {"csvx", 0, "CSVX"}, {"", 0, ""}};
    for (const auto& t : types) {
        char ext[8];
        std::strcpy(ext, t.ext);
        EXPECT_EQ(SelFileType(ext), t.type) << t.ext;
        EXPECT_STREQ(ext, t.upper);
    }
}

}  // namespace
