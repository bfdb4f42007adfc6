#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include "win_testing/build_folder.h"

namespace {

// The names other libraries and the program bind to, exactly as they are spelt.
const char* const kUtilityExports[] = {
    "ClearAttribute",
    "SetAttribute",
    "ResetAttribute",
    "CheckAttribute",
    "cmpip",
    "cmpip6",
    "DspDelay",
    "CpyStrSpl",
    "GetString",
    "RemoveLf",
    "RemoveCrLf",
    "AddLf",
    "AddCrLf",
    "AddCode",
    "StrSize",
    "CheckInput",
    "IsDigitStr",
    "IsXdigitStr",
    "FrmFixStrLeft",
    "FrmFixStrRight",
    "AddComma",
    "ByteToKbyte",
    "ByteToKbyteL",
    "CheckZero",
    "CheckAll255",
    "GetFileNamePtr",
    "RemoveFileName",
    "RemoveExt",
    "SelFileType",
    "GetDriveVolumeInfo",
    "CheckIpAddress",
    "CheckIp6Address",
    "Cnv6SrtAddrToBin",
    "FormatIp6Addr",
    "FormatIp6AddrSimple",
    "FormatIp6AddrSimple2",
    "TimeCnv",
    "TimeSecInc",
    "DateFileToDate",
};

TEST(UtilityExports, EveryNameIsExportedByTheLibraryItself) {
    const std::string path = win_testing::BuildPath("bin/libnetutil.so");
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : kUtilityExports) {
        void* symbol = dlsym(library, name);
        ASSERT_NE(symbol, nullptr) << name;
        Dl_info info{};
        ASSERT_NE(dladdr(symbol, &info), 0) << name;
        EXPECT_NE(std::string(info.dli_fname).find("libnetutil.so"), std::string::npos)
            << name << " comes from " << info.dli_fname;
    }
    dlclose(library);
}

}  // namespace
