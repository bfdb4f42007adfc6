#include <gtest/gtest.h>

#include <iconv.h>

#include <QFontInfo>
#include <cstdlib>
#include <string>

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

// The first character that would become '?' (what the code page maps to another character of
// its own, as 932 does the yen sign and the wave dash, it holds).
TEST(CodePage, FirstUnheldCharacterIsFoundByTheCodePage) {
    const struct {
        const char* codePage;
        const char* utf8;
        qsizetype first;
    } cases[] = {
        {"932", "Peer-\xc3\xbcn\xc3\xaf-\xe6\x97\xa5\xe6\x9c\xac", 5},
        {"932", "\xe6\x97\xa5\xe6\x9c\xac ABC", -1},
        {"932", "x\xe2\x82\xacy", 1},
        {"932", "a\xf0\x9f\x98\x80", 1},
        {"932", "\xc2\xa5\xe3\x80\x9c", -1},
        {"932", "", -1},
        {"1252", "Peer-\xc3\xbcn\xc3\xaf-\xe6\x97\xa5\xe6\x9c\xac", 9},
        {"65001", "Peer-\xc3\xbcn\xc3\xaf-\xe6\x97\xa5 \xf0\x9f\x98\x80", -1},
    };
    for (const auto& c : cases) {
        ::setenv("TARNWICK_ACP", c.codePage, 1);
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(ui::FirstUnheld(text), c.first) << c.codePage << " " << c.utf8;
        // Exactly where ToAnsi first writes a '?' for a character that is not one.
        const std::string bytes = ui::ToAnsi(text);
        EXPECT_EQ(c.first < 0, bytes.find('?') == std::string::npos) << c.utf8;
    }
    ::unsetenv("TARNWICK_ACP");
}

// What iconv itself makes of `bytes` in code page `codePage`, as UTF-8.
std::string IconvToUtf8(unsigned codePage, std::string bytes) {
    const std::string name = codePage == 65001   ? "UTF-8"
                             : codePage == 20127 ? "ASCII"
                                                 : "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return "no such code page";
    std::string out(bytes.size() * 4, '\0');
    char* in = bytes.data();
    size_t inLeft = bytes.size();
    char* to = out.data();
    size_t outLeft = out.size();
    iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv(cd, nullptr, nullptr, &to, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

TEST(CodePage, AsciiTextReadsAsIconvReadsItInEveryCodePageThatKeepsIt) {
    std::string ascii;
    for (int c = 1; c < 0x80; ++c)
        ascii.push_back(static_cast<char>(c));
    for (unsigned codePage : {932u, 936u, 949u, 950u, 874u, 65001u, 20127u, 1250u, 1252u, 1258u}) {
        ::setenv("TARNWICK_ACP", std::to_string(codePage).c_str(), 1);
        EXPECT_EQ(ui::FromAnsi(ascii).toStdString(), IconvToUtf8(codePage, ascii)) << codePage;
    }
    // 1258 combines characters: the text's last one is held back until the end is told.
    ::setenv("TARNWICK_ACP", "1258", 1);
    EXPECT_EQ(ui::FromAnsi("ca\xe0"), QString::fromUtf8("ca\xc3\xa0"));
    ::unsetenv("TARNWICK_ACP");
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
