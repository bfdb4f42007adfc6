#include "core/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/registry_key.h"
#include "msgbox/message_table.h"
#include "win/error.h"
#include "win_testing/registry_sandbox.h"
#include "win_testing/scripted_presenter.h"

namespace {

using namespace win;

class SettingsTest : public ::testing::Test {
  protected:
    // What the setup writes.
    void WriteSetupValues() {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, TARNWICK_PRODUCT_KEY, 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        CRegistryKey product;
        ASSERT_EQ(product.Open(TARNWICK_PRODUCT_KEY), 1);
        product.WriteString("Adapter", "veth0");
        product.WriteString("InstallDir", "/opt/tarnwick");
        product.WriteDword("PacketNum", 5000);
        product.WriteDword("HistoryNum", 30);
        product.WriteDword("EventNum", 1000);
        product.WriteString("SysEnv", "11111111111");
        product.WriteString("Tree", std::string(64, '0').c_str());
        product.WriteDword("PreCapNum", 10);
        product.WriteDword("AftCapNum", 20);
        product.WriteDword("HdSliceNum", 100 * SETTINGS_MBYTE);
        product.WriteDword("HdCyclic", 1);
        product.WriteString("Window", "10,20,810,620,1");
    }
    void SetRaw(const char* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, TARNWICK_PRODUCT_KEY, 0, KEY_ALL_ACCESS, &key),
                  ERROR_SUCCESS);
        RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }

    win_testing::RegistrySandbox sandbox;
    win_testing::ScriptedPresenter presenter;
};

TEST_F(SettingsTest, LoadsWhatTheSetupWrote) {
    WriteSetupValues();
    SystemSettings settings;
    ASSERT_EQ(LoadSettings(settings), 1);
    EXPECT_STREQ(settings.Adapter, "veth0");
    EXPECT_EQ(settings.InstallDir, "/opt/tarnwick");
    EXPECT_EQ(settings.PacketNum, 5000u);
    EXPECT_EQ(settings.HistoryNum, 30u);
    EXPECT_EQ(settings.EventNum, 1000u);
    EXPECT_STREQ(settings.SysEnv, "11111111111");
    EXPECT_EQ(std::string(settings.Tree), std::string(64, '0'));
    EXPECT_EQ(settings.PreCapNum, 10u);
    EXPECT_EQ(settings.AftCapNum, 20u);
    EXPECT_EQ(settings.HdSliceNum, 100 * SETTINGS_MBYTE);
    EXPECT_EQ(settings.HdCyclic, 1u);
    EXPECT_EQ(settings.WindowLeft, 10u);
    EXPECT_EQ(settings.WindowTop, 20u);
    EXPECT_EQ(settings.WindowRight, 810u);
    EXPECT_EQ(settings.WindowBottom, 620u);
    EXPECT_EQ(settings.WindowShow, 1u);
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(SettingsTest, SettingsRoundTripThroughTheRegistryFile) {
    WriteSetupValues();
    SystemSettings saved;
    ASSERT_EQ(LoadSettings(saved), 1);
    std::strcpy(saved.Adapter, "eth7");
    saved.InstallDir = "/very/long/" + std::string(400, 'd');  // no fixed limit for a path
    saved.PacketNum = 9999;
    std::strcpy(saved.SysEnv, "30101010101");
    saved.Tree[3] = '1';
    saved.HdSliceNum = 4095 * SETTINGS_MBYTE;
    saved.HdCyclic = 0;
    saved.WindowLeft = 0;
    saved.WindowShow = 3;
    saved.RcvBuf = 1234;
    uint32_t rcvBufSeen = 0;
    static uint32_t* seen;
    seen = &rcvBufSeen;
    ASSERT_EQ(SaveSettings(saved,
                           [](const char* key, const char* name, const uint32_t* value) {
                               EXPECT_STREQ(key, TARNWICK_PRODUCT_KEY);
                               EXPECT_STREQ(name, "RcvBuf");
                               *seen = *value;
                               return 0;
                           }),
              1);
    EXPECT_EQ(rcvBufSeen, 1234u);

    sandbox.reload();
    SystemSettings loaded;
    ASSERT_EQ(LoadSettings(loaded), 1);
    EXPECT_STREQ(loaded.Adapter, "eth7");
    EXPECT_EQ(loaded.InstallDir, saved.InstallDir);
    EXPECT_EQ(loaded.PacketNum, 9999u);
    EXPECT_STREQ(loaded.SysEnv, "30101010101");
    EXPECT_STREQ(loaded.Tree, saved.Tree);
    EXPECT_EQ(loaded.HdSliceNum, 4095 * SETTINGS_MBYTE);
    EXPECT_EQ(loaded.HdCyclic, 0u);
    EXPECT_EQ(loaded.WindowLeft, 0u);
    EXPECT_EQ(loaded.WindowTop, 20u);
    EXPECT_EQ(loaded.WindowShow, 3u);
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(SettingsTest, DamagedValuesAreMendedToTheNearestAllowed) {
    WriteSetupValues();
    const DWORD zero = 0, huge = 0xFFFFFFFF, seven = 7, odd = 3 * SETTINGS_MBYTE / 2 + 1;
    SetRaw("PacketNum", REG_DWORD, &zero, 4);
    SetRaw("HistoryNum", REG_DWORD, &huge, 4);
    SetRaw("EventNum", REG_SZ, "100", 4);  // a number stored as text
    SetRaw("PreCapNum", REG_DWORD, &huge, 4);
    SetRaw("AftCapNum", REG_BINARY, "\x01\x02", 2);
    SetRaw("HdSliceNum", REG_DWORD, &odd, 4);
    SetRaw("HdCyclic", REG_DWORD, &seven, 4);
    SetRaw("Adapter", REG_SZ, std::string(300, 'a').data(), 300);  // no terminator, too long
    SetRaw("SysEnv", REG_SZ, "2x7", 3);
    SetRaw("Tree", REG_DWORD, &seven, 4);
    SetRaw("Window", REG_SZ, "-5,abc,99999999999,7", 21);

    SystemSettings settings;
    ASSERT_EQ(LoadSettings(settings), 1);
    EXPECT_EQ(settings.PacketNum, 1u);
    EXPECT_EQ(settings.HistoryNum, 9999u);
    EXPECT_EQ(settings.EventNum, 1u);
    EXPECT_EQ(settings.PreCapNum, 25u);
    EXPECT_EQ(settings.AftCapNum, 0u);
    EXPECT_EQ(settings.HdSliceNum, 2 * SETTINGS_MBYTE);
    EXPECT_EQ(settings.HdCyclic, 1u);
    EXPECT_EQ(std::string(settings.Adapter), std::string(255, 'a'));
    EXPECT_STREQ(settings.SysEnv, "21111111111");
    EXPECT_STREQ(settings.Tree, "");
    EXPECT_EQ(settings.WindowLeft, 0u);
    EXPECT_EQ(settings.WindowTop, 0u);
    EXPECT_EQ(settings.WindowRight, 0xFFFFFFFFu);
    EXPECT_EQ(settings.WindowBottom, 7u);
    EXPECT_EQ(settings.WindowShow, 0u);
}

TEST_F(SettingsTest, EmptyWindowTextStoresNoPosition) {
    WriteSetupValues();
    SetRaw("Window", REG_SZ, "", 1);
    SystemSettings settings;
    ASSERT_EQ(LoadSettings(settings), 1);
    EXPECT_EQ(settings.WindowLeft + settings.WindowTop + settings.WindowRight +
                  settings.WindowBottom + settings.WindowShow,
              0u);
}

TEST_F(SettingsTest, MissingKeyOrValueOrAFolderThatIsNoTextFails) {
    SystemSettings settings;
    EXPECT_EQ(LoadSettings(settings), 0);
    for (const char* name : {"Adapter", "InstallDir", "HdCyclic", "Window"}) {
        SCOPED_TRACE(name);
        WriteSetupValues();
        HKEY key = nullptr;
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, TARNWICK_PRODUCT_KEY, 0, KEY_ALL_ACCESS, &key);
        RegDeleteValue(key, name);
        RegCloseKey(key);
        EXPECT_EQ(LoadSettings(settings), 0);
    }
    WriteSetupValues();
    const DWORD number = 5;
    SetRaw("InstallDir", REG_DWORD, &number, 4);
    EXPECT_EQ(LoadSettings(settings), 0);
    EXPECT_TRUE(presenter.shown().empty());
}

TEST_F(SettingsTest, EveryFailedWriteShowsError103AndTheRestAreWritten) {
    SystemSettings settings;
    // No key: one message for every value, the library's RcvBuf included when it fails.
    EXPECT_EQ(SaveSettings(settings, [](const char*, const char*, const uint32_t*) { return 2; }),
              0);
    EXPECT_EQ(presenter.shown().size(), 13u);
    for (const auto& box : presenter.shown())
        EXPECT_EQ(box.text, msgbox::MessageText(msgbox::Severity::Error, 103));

    presenter.clear();
    EXPECT_EQ(SaveSettings(settings, nullptr), 0);
    EXPECT_EQ(presenter.shown().size(), 12u);
}

TEST(RegistryKeyTest, ReadsAreBoundedAndTerminated) {
    win_testing::RegistrySandbox sandbox;
    CRegistryKey unopened;
    uint32_t value = 0;
    char buffer[8];
    EXPECT_EQ(unopened.ReadDword("x", value), 0);
    EXPECT_EQ(unopened.WriteString("x", "y"), 0);

    HKEY created = nullptr;
    RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\T", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                   &created, nullptr);
    RegSetValueEx(created, "raw", 0, REG_SZ, reinterpret_cast<const BYTE*>("abcdefgh"), 8);
    RegCloseKey(created);
    CRegistryKey key;
    ASSERT_EQ(key.Open("SOFTWARE\\T"), 1);
    ASSERT_EQ(key.ReadString("raw", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_EQ(key.WriteDword("n", 0x01020304), 1);
    ASSERT_EQ(key.ReadDword("n", value), 1);
    EXPECT_EQ(value, 0x01020304u);
    EXPECT_EQ(key.ReadDword("missing", value), 0);
    EXPECT_EQ(CRegistryKey().Open("SOFTWARE\\Nothing"), 0);
}

}  // namespace
