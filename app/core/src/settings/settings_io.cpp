#include <cstdio>
#include <cstring>
#include <string>

#include "core/registry_key.h"
#include "core/settings.h"
#include "msgbox/msgbox.h"

namespace {

bool IsText(win::DWORD type) {
    return type == win::REG_SZ || type == win::REG_EXPAND_SZ;
}

// A text value up to its first NUL; a value of another type gives the empty text.
bool ReadText(CRegistryKey& key, const char* name, std::string& text) {
    win::DWORD type = 0;
    if (!key.ReadValue(name, type, text))
        return false;
    if (!IsText(type))
        text.clear();
    text.resize(std::strlen(text.c_str()));
    return true;
}

template <size_t N>
bool ReadText(CRegistryKey& key, const char* name, char (&field)[N]) {
    std::string text;
    if (!ReadText(key, name, text))
        return false;
    size_t length = text.size() < N - 1 ? text.size() : N - 1;
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), length);
    return true;
}

// A REG_DWORD value; another type gives 0, which the range check then lifts.
bool ReadNumber(CRegistryKey& key, const char* name, uint32_t& value) {
    win::DWORD type = 0;
    std::string data;
    if (!key.ReadValue(name, type, data))
        return false;
    value = 0;
    if (type == win::REG_DWORD && data.size() == 4) {
        for (int i = 3; i >= 0; --i)
            value = value << 8 | static_cast<uint8_t>(data[i]);
    }
    return true;
}

}  // namespace

int LoadSettings(SystemSettings& settings) {
    CRegistryKey key;
    if (!key.Open(TARNWICK_PRODUCT_KEY))
        return 0;
    win::DWORD installType = 0;
    std::string installDir;
    char window[64] = {};
    bool read = ReadText(key, "Adapter", settings.Adapter) &&
                key.ReadValue("InstallDir", installType, installDir) &&
                ReadNumber(key, "PacketNum", settings.PacketNum) &&
                ReadNumber(key, "HistoryNum", settings.HistoryNum) &&
                ReadNumber(key, "EventNum", settings.EventNum) &&
                ReadText(key, "SysEnv", settings.SysEnv) && ReadText(key, "Tree", settings.Tree) &&
                ReadNumber(key, "PreCapNum", settings.PreCapNum) &&
                ReadNumber(key, "AftCapNum", settings.AftCapNum) &&
                ReadNumber(key, "HdSliceNum", settings.HdSliceNum) &&
                ReadNumber(key, "HdCyclic", settings.HdCyclic) && ReadText(key, "Window", window);
    // No folder is near a value that is not a text: the installation is broken.
    if (!read || !IsText(installType))
        return 0;
    settings.InstallDir.assign(installDir.c_str());
    MendSettings(settings);
    ParseWindowPlacement(window, settings);
    return 1;
}

int SaveSettings(const SystemSettings& settings, DriverSetParaProc driverSetPara) {
    CRegistryKey key;
    key.Open(TARNWICK_PRODUCT_KEY);
    bool all = true;
    auto check = [&all](bool written) {
        if (written)
            return;
        ErrMessage(103);
        all = false;
    };
    check(key.WriteString("Adapter", settings.Adapter));
    check(key.WriteString("InstallDir", settings.InstallDir.c_str()));
    check(key.WriteDword("PacketNum", settings.PacketNum));
    check(key.WriteDword("HistoryNum", settings.HistoryNum));
    check(key.WriteDword("EventNum", settings.EventNum));
    check(key.WriteString("SysEnv", settings.SysEnv));
    check(key.WriteString("Tree", settings.Tree));
    if (driverSetPara)
        check(driverSetPara(TARNWICK_PRODUCT_KEY, "RcvBuf", &settings.RcvBuf) == 0);
    check(key.WriteDword("PreCapNum", settings.PreCapNum));
    check(key.WriteDword("AftCapNum", settings.AftCapNum));
    check(key.WriteDword("HdSliceNum", settings.HdSliceNum));
    check(key.WriteDword("HdCyclic", settings.HdCyclic));
    char window[64];
    std::snprintf(window, sizeof window, "%u,%u,%u,%u,%u", settings.WindowLeft, settings.WindowTop,
                  settings.WindowRight, settings.WindowBottom, settings.WindowShow);
    check(key.WriteString("Window", window));
    return all ? 1 : 0;
}
