#include <gtest/gtest.h>

#include <QFontInfo>
#include <cstdlib>

#include "main_app.h"
#include "ui/code_page.h"
#include "ui/fonts.h"

namespace {

TEST(CodePage, ShiftJisBytesBecomeUnicodeAndBack) {
    EXPECT_EQ(ui::AnsiCodePage(), 932u);
    const std::string bytes = "\x93\xfa\x96\x7b ABC";  // "Japan" in kanji, then ASCII
    const QString text = ui::FromAnsi(bytes);
    EXPECT_EQ(text, QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac ABC"));
    EXPECT_EQ(ui::ToAnsi(text), bytes);
}

TEST(CodePage, BadBytesAndUnmappableCharactersAreReplaced) {
    // 0x81 starts a double-byte character; alone at the end it cannot decode.
    EXPECT_EQ(ui::FromAnsi(std::string("A\x81", 2)), QString::fromUtf8("A\xef\xbf\xbd"));
    EXPECT_EQ(ui::ToAnsi(QString::fromUtf8("x\xe2\x82\xacy")), "x?y");  // the euro sign
    EXPECT_TRUE(ui::FromAnsi("").isEmpty());
}

TEST(CodePage, FollowsThePlatformCodePage) {
    ::setenv("TARNWICK_ACP", "1252", 1);
    EXPECT_EQ(ui::AnsiCodePage(), 1252u);
    EXPECT_EQ(ui::FromAnsi("caf\xe9"), QString::fromUtf8("caf\xc3\xa9"));
    ::unsetenv("TARNWICK_ACP");
    EXPECT_EQ(ui::AnsiCodePage(), 932u);
}

TEST(Fonts, DesktopNamesMapToInstalledFamilies) {
    TestApp();
    EXPECT_EQ(ui::MappedFontFamily("Courier New"), "Liberation Mono");
    EXPECT_EQ(ui::MappedFontFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(ui::MappedFontFamily("MS Sans Serif"), "Liberation Sans");
    EXPECT_EQ(ui::MappedFontFamily("Liberation Serif"), "Liberation Serif");
    const QFont font = ui::MakeFont("Courier New", 8);
    EXPECT_EQ(font.pointSizeF(), 8.0);
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Mono");
    EXPECT_TRUE(QFontInfo(font).fixedPitch());
}

}  // namespace
