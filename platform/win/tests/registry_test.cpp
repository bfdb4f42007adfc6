#include "win/registry.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "win/sync.h"
#include "win_testing/fifo.h"
#include "win_testing/registry_sandbox.h"
#include "win_testing/second_user.h"
#include "win_testing/stale_temporary.h"

namespace {

using namespace win;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

HKEY Create(HKEY parent, const char* path, DWORD options = REG_OPTION_NON_VOLATILE) {
    HKEY key = nullptr;
    EXPECT_EQ(
        RegCreateKeyEx(parent, path, 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS)
        << path;
    return key;
}

void SetString(HKEY key, const char* name, const char* text) {
    ASSERT_EQ(RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                            static_cast<DWORD>(std::strlen(text) + 1)),
              ERROR_SUCCESS);
}

void SetBytes(HKEY key, const char* name, DWORD type, const std::string& bytes) {
    ASSERT_EQ(RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                            static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
}

struct Read {
    LONG status;
    DWORD type;
    std::string bytes;
};

Read Query(HKEY key, const char* name) {
    Read read{0, 0, std::string(512, '\0')};
    DWORD size = static_cast<DWORD>(read.bytes.size());
    read.status = RegQueryValueEx(key, name, nullptr, &read.type,
                                  reinterpret_cast<BYTE*>(read.bytes.data()), &size);
    read.bytes.resize(read.status == ERROR_SUCCESS ? size : 0);
    return read;
}

// Every name an enumeration call gives, index by index, until ERROR_NO_MORE_ITEMS.
template <typename Enumerate>
std::vector<std::string> EnumeratedNames(HKEY key, Enumerate enumerate) {
    std::vector<std::string> names;
    char name[256];
    for (DWORD i = 0;; ++i) {
        DWORD size = sizeof name;
        LONG status = enumerate(key, i, name, &size);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        EXPECT_EQ(status, ERROR_SUCCESS);
        EXPECT_EQ(size, std::strlen(name));
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> SubkeyNames(HKEY key) {
    return EnumeratedNames(key, [](HKEY parent, DWORD i, char* name, DWORD* size) {
        return RegEnumKeyEx(parent, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

std::vector<std::string> ValueNames(HKEY key) {
    return EnumeratedNames(key, [](HKEY parent, DWORD i, char* name, DWORD* size) {
        return RegEnumValue(parent, i, name, size, nullptr, nullptr, nullptr, nullptr);
    });
}

TEST(Registry, EveryKindOfValueSurvivesItsFile) {
    win_testing::RegistrySandbox sandbox;
    const std::string dword("\xE8\x03\x00\x00", 4);
    const std::string multi("eth0\0eth1\0\0", 11);
    const std::string binary("\x00\x01\xFF\x7F", 4);
    const std::string unterminated("abc", 3);
    const std::string emptyMulti("\0", 1);
    const std::string shiftJis("\x83\x70\x83\x50\x83\x62\x83\x67\"%\\ ", 12);
    {
        HKEY key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Ostrel\\Tarnwick");
        SetString(key, "Adapter", "eth0");
        SetString(key, "", "default value");
        SetBytes(key, "PacketNum", REG_DWORD, dword);
        SetBytes(key, "Export", REG_MULTI_SZ, multi);
        SetBytes(key, "Blob", REG_BINARY, binary);
        SetBytes(key, "Empty", REG_BINARY, "");
        SetBytes(key, "Unterminated", REG_SZ, unterminated);
        SetBytes(key, "EmptyList", REG_MULTI_SZ, emptyMulti);
        SetBytes(key, "Odd \"name\" %", REG_SZ, shiftJis + '\0');
        RegCloseKey(Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Empty\\Leaf"));
        HKEY run = Create(HKEY_LOCAL_MACHINE, "Enum\\Root", REG_OPTION_VOLATILE);
        SetString(run, "Class", "Net");
        RegCloseKey(run);
        RegCloseKey(key);
        HKEY user = Create(HKEY_CURRENT_USER, "Software\\Ostrel");
        SetString(user, "File1", "a.tnw");
        RegCloseKey(user);
    }
    ASSERT_TRUE(std::filesystem::exists(sandbox.file(HKEY_LOCAL_MACHINE)));
    ASSERT_TRUE(std::filesystem::exists(sandbox.file(HKEY_CURRENT_USER)));
    const std::string written = ReadText(sandbox.file(HKEY_LOCAL_MACHINE));
    sandbox.reload();

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Ostrel\\Tarnwick", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    struct Expected {
        const char* name;
        DWORD type;
        std::string bytes;
    };
    const Expected expected[] = {
        {"Adapter", REG_SZ, std::string("eth0\0", 5)},
        {"", REG_SZ, std::string("default value\0", 14)},
        {"PacketNum", REG_DWORD, dword},
        {"Export", REG_MULTI_SZ, multi},
        {"Blob", REG_BINARY, binary},
        {"Empty", REG_BINARY, ""},
        {"Unterminated", REG_SZ, unterminated},
        {"EmptyList", REG_MULTI_SZ, emptyMulti},
        {"Odd \"name\" %", REG_SZ, shiftJis + '\0'},
    };
    for (const auto& value : expected) {
        Read read = Query(key, value.name);
        EXPECT_EQ(read.status, ERROR_SUCCESS) << value.name;
        EXPECT_EQ(read.type, value.type) << value.name;
        EXPECT_EQ(read.bytes, value.bytes) << value.name;
    }
    RegCloseKey(key);

    HKEY empty = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Empty\\Leaf", 0, KEY_READ, &empty),
              ERROR_SUCCESS);
    RegCloseKey(empty);
    HKEY gone = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Enum", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND)
        << "volatile keys last one run only";
    HKEY user = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ostrel", 0, KEY_READ, &user),
              ERROR_SUCCESS);
    EXPECT_EQ(Query(user, "File1").bytes, std::string("a.tnw\0", 6));
    RegCloseKey(user);

    // Writing the same content again gives the same file: nothing depends on load order.
    HKEY again = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Ostrel\\Tarnwick");
    SetString(again, "Adapter", "eth0");
    RegCloseKey(again);
    EXPECT_EQ(ReadText(sandbox.file(HKEY_LOCAL_MACHINE)), written);
}

TEST(Registry, DamagedFileIsRefusedAndLeftAlone) {
    const std::string good =
        "tarnwick-registry 1\n"
        "key \"SOFTWARE\"\n"
        "value \"A\" dword 1\n"
        "end\n";
    const char* damaged[] = {
        "",
        "garbage\n",
        "tarnwick-registry 1\nkey \"SOFTWARE\"\n",                         // cut short
        "tarnwick-registry 1\nkey \"SOFTWARE\"\nend",                      // last line cut
        "tarnwick-registry 1\nkey \"SOFTWARE\\Ostrel\"\nend\n",            // child before parent
        "tarnwick-registry 1\nkey \"SOFTWARE\"\nkey \"software\"\nend\n",  // key twice
        "tarnwick-registry 1\nkey \"S\"\nvalue \"A\" dword 1\nvalue \"a\" dword 2\nend\n",
        "tarnwick-registry 1\nkey \"S\"\nvalue \"A\" dword 4294967296\nend\n",
        "tarnwick-registry 1\nkey \"S\"\nvalue \"A\" raw 3 0g\nend\n",
        "tarnwick-registry 1\nkey \"S\"\nvalue \"A\" raw 3 abc\nend\n",
        "tarnwick-registry 1\nkey \"S\"\nvalue \"A\" sz \"x%4\"\nend\n",
        "tarnwick-registry 1\nkey \"S\"\nvalue \"A\" sz \"x\" \nend\n",
        "tarnwick-registry 1\nkey \"S\\\\T\"\nend\n",
        "tarnwick-registry 1\nkey \"S\"\nkey \"S%00T\"\nend\n",  // a name no call can spell
        "tarnwick-registry 1\nkey \"S\"\nvalue \"A%00B\" dword 1\nend\n",
        "tarnwick-registry 1\nend\nkey \"S\"\n",
        "tarnwick-registry 2\nend\n",
    };
    for (const char* text : damaged) {
        win_testing::RegistrySandbox sandbox;
        const auto file = sandbox.file(HKEY_LOCAL_MACHINE);
        WriteText(file, text);
        sandbox.reload();
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key),
                  static_cast<LONG>(ERROR_REGISTRY_CORRUPT))
            << text;
        EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                 &key, nullptr),
                  static_cast<LONG>(ERROR_REGISTRY_CORRUPT))
            << text;
        EXPECT_EQ(ReadText(file), text) << "a damaged file is never overwritten";
        // The other root is unaffected.
        EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    win_testing::RegistrySandbox sandbox;
    WriteText(sandbox.file(HKEY_LOCAL_MACHINE), good);
    sandbox.reload();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "software", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "a").bytes, std::string("\1\0\0\0", 4));
    RegCloseKey(key);
}

TEST(Registry, EnumerationOrderIsStable) {
    win_testing::RegistrySandbox sandbox;
    HKEY services = Create(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services");
    for (const char* name : {"snare2000", "AsyncMac", "Tcpip", "e100b", "NdisWan", "b57w2k"}) {
        RegCloseKey(Create(services, name));
    }
    for (const char* name : {"Zeta", "alpha", "Mid"})
        SetString(services, name, "x");
    const std::vector<std::string> keys = {"AsyncMac", "b57w2k",    "e100b",
                                           "NdisWan",  "snare2000", "Tcpip"};
    const std::vector<std::string> values = {"Zeta", "alpha", "Mid"};
    EXPECT_EQ(SubkeyNames(services), keys);
    EXPECT_EQ(ValueNames(services), values);
    // Replacing a value keeps its place.
    SetString(services, "ZETA", "y");
    EXPECT_EQ(ValueNames(services), values);
    RegCloseKey(services);

    sandbox.reload();
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services", 0, KEY_READ,
                           &services),
              ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(services), keys);
    EXPECT_EQ(ValueNames(services), values);
    RegCloseKey(services);
}

TEST(Registry, NamesIgnoreCaseAndKeepTheirSpelling) {
    win_testing::RegistrySandbox sandbox;
    HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Ostrel");
    SetString(key, "InstallDir", "/opt/tarnwick");
    SetString(key, "INSTALLDIR", "/srv/tarnwick");
    EXPECT_EQ(ValueNames(key), std::vector<std::string>{"InstallDir"});
    EXPECT_EQ(Query(key, "installdir").bytes, std::string("/srv/tarnwick\0", 14));
    RegCloseKey(key);

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\OSTREL", 0, nullptr, 0, KEY_READ,
                             nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(key), std::vector<std::string>{"Software"});
    RegCloseKey(key);
}

TEST(Registry, BufferSizesFollowWin32) {
    win_testing::RegistrySandbox sandbox;
    HKEY key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Ostrel\\Tarnwick");
    SetString(key, "Adapter", "eth0");  // 5 bytes with its terminator

    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Adapter", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(type, REG_SZ);

    char buffer[8] = "xxxxxxx";
    size = 4;
    EXPECT_EQ(
        RegQueryValueEx(key, "Adapter", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
        static_cast<LONG>(ERROR_MORE_DATA));
    EXPECT_EQ(size, 5u);
    EXPECT_STREQ(buffer, "xxxxxxx") << "a short buffer is left as it was";

    size = 5;
    EXPECT_EQ(
        RegQueryValueEx(key, "Adapter", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
        ERROR_SUCCESS);
    EXPECT_STREQ(buffer, "eth0");
    EXPECT_EQ(
        RegQueryValueEx(key, "Adapter", nullptr, &type, reinterpret_cast<BYTE*>(buffer), nullptr),
        static_cast<LONG>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, &type, nullptr, &size),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));

    RegCloseKey(Create(key, "Parameters"));
    char name[10];
    DWORD nameSize = 10;  // "Parameters" needs 11 with its terminator
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              static_cast<LONG>(ERROR_MORE_DATA));
    EXPECT_EQ(RegEnumKeyEx(key, 1, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
              static_cast<LONG>(ERROR_NO_MORE_ITEMS));

    nameSize = 8;
    size = 2;
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                           &size),
              static_cast<LONG>(ERROR_MORE_DATA));
    EXPECT_EQ(size, 5u);
    nameSize = 8;
    EXPECT_EQ(RegEnumValue(key, 0, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                           &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "Adapter");
    EXPECT_EQ(nameSize, 7u);
    RegCloseKey(key);
}

TEST(Registry, AccessRightsAndDeletion) {
    win_testing::RegistrySandbox sandbox;
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\SnareNT\\Enum"));

    HKEY reader = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM", 0, KEY_READ, &reader), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(reader, "X", 0, REG_DWORD, nullptr, 0),
              static_cast<LONG>(ERROR_ACCESS_DENIED));
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyEx(reader, "New", 0, nullptr, 0, KEY_READ, nullptr, &child, nullptr),
              static_cast<LONG>(ERROR_ACCESS_DENIED));
    HKEY writer = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM", 0, KEY_SET_VALUE, &writer), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueEx(writer, "X", nullptr, nullptr, nullptr, &size),
              static_cast<LONG>(ERROR_ACCESS_DENIED));
    RegCloseKey(writer);

    const char* service = "SYSTEM\\CurrentControlSet\\Services\\SnareNT";
    HKEY open = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, service, 0, KEY_ALL_ACCESS, &open), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, service), static_cast<LONG>(ERROR_ACCESS_DENIED))
        << "a key with subkeys stays";
    EXPECT_EQ(
        RegDeleteKey(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\SnareNT\\Enum"),
        ERROR_SUCCESS);
    EXPECT_EQ(
        RegDeleteKey(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\SnareNT\\Enum"),
        static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, service), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueEx(open, "X", 0, REG_DWORD, nullptr, 0),
              static_cast<LONG>(ERROR_KEY_DELETED));
    EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(open), static_cast<LONG>(ERROR_INVALID_HANDLE));

    HKEY services = nullptr;
    ASSERT_EQ(RegOpenKeyEx(reader, "CurrentControlSet\\Services", 0, KEY_READ, &services),
              ERROR_SUCCESS);
    EXPECT_TRUE(SubkeyNames(services).empty());
    RegCloseKey(services);
    RegCloseKey(reader);
    sandbox.reload();
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services", 0, KEY_READ,
                           &services),
              ERROR_SUCCESS);
    EXPECT_TRUE(SubkeyNames(services).empty()) << "deletions reach the file";
    RegCloseKey(services);
}

TEST(Registry, VolatileKeysKeepVolatileChildren) {
    win_testing::RegistrySandbox sandbox;
    HKEY run = Create(HKEY_LOCAL_MACHINE, "Enum", REG_OPTION_VOLATILE);
    HKEY child = nullptr;
    EXPECT_EQ(RegCreateKeyEx(run, "Root", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &child, nullptr),
              static_cast<LONG>(ERROR_CHILD_MUST_BE_VOLATILE));
    RegCloseKey(run);
}

TEST(Registry, FailedWriteChangesNothing) {
    win_testing::RegistrySandbox sandbox;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, nullptr, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    // The folder turns into a plain file: no temporary file can be made beside the registry.
    std::filesystem::remove_all(sandbox.folder());
    WriteText(sandbox.folder(), "x");

    HKEY created = nullptr;
    EXPECT_NE(
        RegCreateKeyEx(key, "SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created, nullptr),
        ERROR_SUCCESS);
    EXPECT_NE(RegSetValueEx(key, "X", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    EXPECT_TRUE(SubkeyNames(key).empty());
    EXPECT_TRUE(ValueNames(key).empty());
    RegCloseKey(key);
    std::filesystem::remove(sandbox.folder());
}

TEST(Registry, ReadOnlyFolderRefusesWriteAccess) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write anywhere";
    win_testing::RegistrySandbox sandbox;
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, "SOFTWARE"));
    std::filesystem::permissions(
        sandbox.folder(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_ALL_ACCESS, &key),
              static_cast<LONG>(ERROR_ACCESS_DENIED));
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);
    std::filesystem::permissions(sandbox.folder(), std::filesystem::perms::owner_all);
}

TEST(Registry, ConcurrentWritersAllLand) {
    win_testing::RegistrySandbox sandbox;
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, "SOFTWARE"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            HKEY key = nullptr;
            ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_ALL_ACCESS, &key),
                      ERROR_SUCCESS);
            for (int i = 0; i < 25; ++i) {
                SetString(key, ("T" + std::to_string(t) + "_" + std::to_string(i)).c_str(), "v");
            }
            RegCloseKey(key);
        });
    }
    for (auto& thread : threads)
        thread.join();
    sandbox.reload();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key).size(), 100u);
    RegCloseKey(key);
}

std::string KeyPath(size_t depth) {
    std::string path = "k";
    for (size_t i = 1; i < depth; ++i)
        path += "\\k";
    return path;
}

TEST(Registry, KeysPastThePlatformLimitsAreRefused) {
    win_testing::RegistrySandbox sandbox;
    HKEY key = nullptr;
    for (size_t depth : {513u, 4000u}) {
        EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, KeyPath(depth).c_str(), 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  static_cast<LONG>(ERROR_INVALID_PARAMETER))
            << depth;
    }
    HKEY deepest = Create(HKEY_LOCAL_MACHINE, KeyPath(512).c_str());
    EXPECT_EQ(RegCreateKeyEx(deepest, "one", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              static_cast<LONG>(ERROR_INVALID_PARAMETER));
    RegCloseKey(deepest);
    sandbox.reload();
    ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, KeyPath(512).c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS)
        << "the deepest key allowed is written and read back";
    RegCloseKey(key);

    std::string tooDeep = "tarnwick-registry 1\n";
    for (size_t depth = 1; depth <= 513; ++depth)
        tooDeep += "key \"" + KeyPath(depth) + "\"\n";
    const std::string files[] = {
        tooDeep + "end\n",
        "tarnwick-registry 1\nkey \"" + std::string(256, 'n') + "\"\nend\n",
    };
    for (const std::string& text : files) {
        WriteText(sandbox.file(HKEY_LOCAL_MACHINE), text);
        sandbox.reload();
        EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "k", 0, KEY_READ, &key),
                  static_cast<LONG>(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(ReadText(sandbox.file(HKEY_LOCAL_MACHINE)), text);
    }
}

TEST(Registry, NothingIsWrittenThatCannotBeReadBack) {
    win_testing::RegistrySandbox sandbox;
    HKEY key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE");
    const std::string megabyte(1u << 20, '\x5a');
    EXPECT_EQ(
        RegSetValueEx(key, "Big", 0, REG_BINARY, reinterpret_cast<const BYTE*>(megabyte.data()),
                      static_cast<DWORD>(megabyte.size() + 1)),
        static_cast<LONG>(ERROR_INVALID_PARAMETER));
    SetBytes(key, "Big", REG_BINARY, megabyte);
    RegCloseKey(key);

    // A file close to the size the reader accepts: one more megabyte would pass it.
    const auto file = sandbox.file(HKEY_LOCAL_MACHINE);
    WriteText(file, "tarnwick-registry 1\nkey \"SOFTWARE\"\nvalue \"Huge\" raw 3 " +
                        std::string(66'000'000, 'A') + "\nend\n");
    const auto size = std::filesystem::file_size(file);
    sandbox.reload();
    key = Create(HKEY_LOCAL_MACHINE, "SOFTWARE");
    EXPECT_EQ(
        RegSetValueEx(key, "Big", 0, REG_BINARY, reinterpret_cast<const BYTE*>(megabyte.data()),
                      static_cast<DWORD>(megabyte.size())),
        static_cast<LONG>(ERROR_NOT_ENOUGH_QUOTA));
    EXPECT_EQ(Query(key, "Big").status, static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    RegCloseKey(key);
    EXPECT_EQ(std::filesystem::file_size(file), size);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sandbox.folder()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Registry, AFifoForAFileIsRefusedWithoutWaiting) {
    win_testing::RegistrySandbox sandbox;
    std::filesystem::create_directories(sandbox.folder());
    win_testing::Fifo fifo(sandbox.file(HKEY_LOCAL_MACHINE));
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key),
              static_cast<LONG>(ERROR_REGISTRY_IO_FAILED));
}

TEST(Registry, ASaveRemovesTheLeftoversOfKilledSaves) {
    win_testing::RegistrySandbox sandbox;
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, "SOFTWARE"));
    const auto stale = win_testing::StaleTemporary(sandbox.file(HKEY_LOCAL_MACHINE));
    ASSERT_FALSE(stale.empty());
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Ostrel"));
    EXPECT_FALSE(std::filesystem::exists(stale));
}

mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Whatever the umask, and whatever an older start left, the registry is the user's alone; the
// folders above it follow the umask, except that none is made that others may write (a folder
// others may write is not used at all, below).
TEST(Registry, TheFolderAndItsFilesAreTheUsersAloneAtAnyUmask) {
    win_testing::RegistrySandbox sandbox;
    const std::filesystem::path above = sandbox.folder() / "config";
    const std::filesystem::path folder = above / "registry";
    const struct {
        const char* name;
        std::optional<mode_t> before;
    } cases[] = {{"made now", std::nullopt}, {"left open to reading", 0755}};
    struct OpenUmask {
        mode_t previous = ::umask(0);
        ~OpenUmask() { ::umask(previous); }
    } openUmask;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(above);
        if (c.before) {
            std::filesystem::create_directories(folder);
            ASSERT_EQ(::chmod(above.c_str(), 0755), 0);
            ASSERT_EQ(::chmod(folder.c_str(), *c.before), 0);
        }
        ::setenv("TARNWICK_REGISTRY", folder.c_str(), 1);
        ResetRegistry();
        RegCloseKey(Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Ostrel"));
        RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Ostrel"));
        EXPECT_EQ(ModeOf(folder), 0700u);
        if (!c.before) {
            EXPECT_EQ(ModeOf(above), 0755u);
        }
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
            EXPECT_EQ(ModeOf(RegistryFilePath(root)), 0600u) << RegistryFilePath(root);
    }
}

namespace fs = std::filesystem;

const std::string kRegistryHolding4321 =
    "tarnwick-registry 1\nvalue \"Capturing Packets\" dword 4321\nend\n";

// A start on the registry that TARNWICK_REGISTRY names, as the program starts: 0 when it takes
// the registry and the lock beside it, 1 when it is refused both, 2 for anything between.
int StartOn(const fs::path& folder) {
    ::setenv("TARNWICK_REGISTRY", folder.c_str(), 1);
    ResetRegistry();
    HKEY key = nullptr;
    const LONG status = RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Ostrel", 0, nullptr, 0,
                                       KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS)
        RegCloseKey(key);
    UniqueHandle lock(CreateMutex(nullptr, TRUE, "tw-registry-test"));
    const DWORD lockError = GetLastError();
    if (status == ERROR_SUCCESS && lock)
        return 0;
    if (status == ERROR_ACCESS_DENIED && !lock && lockError == ERROR_ACCESS_DENIED)
        return 1;
    return 2;
}

// Every name under `folder` (none when it is missing), links not followed.
std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        names.push_back(it->path().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct FolderCase {
    const char* name;
    std::function<void(const fs::path& folder)> make;
    bool used;
};

// Registry folders as the one who starts (`mine` makes a path theirs) finds them beside another
// user: only a folder that is theirs alone, reached through folders and links that none but they
// and root may change, is used.
std::vector<FolderCase> FolderCases(const std::function<void(const fs::path&)>& mine,
                                    const win_testing::SecondUser& other) {
    static const fs::path machineFile = "HKEY_LOCAL_MACHINE.twreg";
    const auto theirs = [mine](const fs::path& folder) {
        WriteText(folder / machineFile, kRegistryHolding4321);
        mine(folder);
        mine(folder / machineFile);
    };
    return {
        {"theirs alone", theirs, true},
        {"another user's folder",
         [=, &other](const fs::path& folder) {
             theirs(folder);
             other.Own(folder);
         },
         false},
        {"another user's file",
         [=, &other](const fs::path& folder) {
             theirs(folder);
             other.Own(folder / machineFile);
         },
         false},
        {"a folder others may write",
         [=](const fs::path& folder) {
             theirs(folder);
             ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
         },
         false},
        {"a file its group may write",
         [=](const fs::path& folder) {
             theirs(folder);
             ASSERT_EQ(::chmod((folder / machineFile).c_str(), 0620), 0);
         },
         false},
        {"another user's link to a folder of theirs",
         [=, &other](const fs::path& folder) {
             const fs::path real = folder.parent_path() / "real";
             theirs(real);
             fs::create_symlink(real, folder);
             other.Own(folder);
         },
         false},
        {"theirs, inside another user's folder",
         [=, &other](const fs::path& folder) {
             theirs(folder);
             other.Own(folder.parent_path());
         },
         false},
        {"to be made in another user's folder",
         [&other](const fs::path& folder) { other.Own(folder.parent_path()); }, false},
        {"to be made in a folder shared as /tmp is",
         [](const fs::path& folder) { win_testing::MakeShared(folder.parent_path()); }, true},
    };
}

// Each case's folder is <base>/<n>/registry, with <base>/<n> root's (0755) until the case makes
// it otherwise. `start` starts on a folder and gives StartOn's result and standard error.
void ExpectOnlyFoldersOfTheirsAlone(
    const std::vector<FolderCase>& cases, const fs::path& base,
    const std::function<std::pair<int, std::string>(const fs::path&)>& start) {
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = base / std::to_string(made++) / "registry";
        fs::create_directories(folder.parent_path());
        ASSERT_EQ(::chmod(folder.parent_path().c_str(), 0755), 0);
        c.make(folder);
        const std::vector<std::string> before = Listing(folder.parent_path());
        const auto [result, told] = start(folder);
        if (c.used) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(told, "");
            continue;
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(Listing(folder.parent_path()), before) << "nothing is made or changed there";
        EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        EXPECT_NE(told.find(folder.string()), std::string::npos) << told;
        EXPECT_NE(told.find("TARNWICK_REGISTRY"), std::string::npos) << told;
    }
}

// The registry folder reached by default, through XDG_CONFIG_HOME, inside another user's folder:
// the one who starts uses their own instead (from their password entry) and says so. Only the
// folder is asked for, so that nothing is read or written in that home.
std::string DefaultFolderIn(const fs::path& config) {
    ::unsetenv("TARNWICK_REGISTRY");
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ResetRegistry();
    return RegistryFolder();
}

std::string OwnFolderOf(uid_t user) {
    const passwd* entry = ::getpwuid(user);
    return entry ? (fs::path(entry->pw_dir) / ".config" / "tarnwick" / "registry").string() : "";
}

// As root, settings that another user could have written are not taken: not from a home that
// sudo -E kept, which gives way to root's own folder, nor from a folder named for it, which
// leaves the registry unavailable. The default folder's case asks only for the folder, so that
// the test leaves root's own registry alone.
TEST(Registry, RootTakesNoFolderThatIsNotRootsAlone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a second user";
    win_testing::SecondUser other;
    win_testing::RegistrySandbox sandbox;
    const auto startHere = [](const fs::path& folder) {
        testing::internal::CaptureStderr();
        const int result = StartOn(folder);
        return std::make_pair(result, testing::internal::GetCapturedStderr());
    };
    ExpectOnlyFoldersOfTheirsAlone(FolderCases([](const fs::path&) {}, other), sandbox.folder(),
                                   startHere);

    const fs::path config = sandbox.folder() / "theirs" / "config";
    fs::create_directories(config / "tarnwick" / "registry");
    other.Own(config);
    testing::internal::CaptureStderr();
    const std::string used = DefaultFolderIn(config);
    const std::string told = testing::internal::GetCapturedStderr();
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(used, OwnFolderOf(0));
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("using " + used), std::string::npos) << told;
}

// A person who is not root takes no registry folder that another user owns or others may write
// either: another user who made /tmp/reg open to all, with settings of hers, is never read, her
// lock there is never taken, and nothing of the person's lands there.
TEST(Registry, APersonTakesNoFolderThatIsNotTheirsAlone) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make the person and another user";
    win_testing::SecondUser person;
    win_testing::SecondUser other;
    win_testing::RegistrySandbox sandbox;
    ASSERT_EQ(::chmod(sandbox.folder().c_str(), 0755), 0);  // the way to each case's folder
    const auto startAsPerson = [&person](const fs::path& folder) {
        const win_testing::RunAsResult run =
            win_testing::RunAs(person, [&folder] { return StartOn(folder); });
        return std::make_pair(run.status, run.err);
    };
    ExpectOnlyFoldersOfTheirsAlone(
        FolderCases([&person](const fs::path& path) { person.Own(path); }, other), sandbox.folder(),
        startAsPerson);

    const fs::path config = sandbox.folder() / "theirs" / "config";
    fs::create_directories(config / "tarnwick" / "registry");
    other.Own(config);
    const std::string own = OwnFolderOf(person.uid());
    const win_testing::RunAsResult run =
        win_testing::RunAs(person, [&] { return DefaultFolderIn(config) == own ? 0 : 1; });
    EXPECT_EQ(run.status, 0) << "the person's own folder is " << own;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("using " + own), std::string::npos) << run.err;
}

// Another user swaps, in their home, a registry folder of root's (made there by an older start)
// with their link to a registry of their own, over and over, while root starts again and again
// with TARNWICK_REGISTRY naming it: root never reads their settings.
TEST(Registry, RootNeverReadsARegistryAnotherUserSwapsIn) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a second user";
    constexpr int kStarts = 300;
    win_testing::SecondUser other;
    win_testing::RegistrySandbox sandbox;
    ASSERT_EQ(::chmod(sandbox.folder().c_str(), 0755), 0);  // their way home
    const fs::path home = sandbox.folder() / "home";
    const fs::path theirs = home / "theirs";
    const fs::path roots = home / ".cache" / "tarnwick";
    const fs::path link = home / ".cache" / "tarnwick.link";
    const auto registryHolding = [](uint32_t value) {
        return "tarnwick-registry 1\nvalue \"Capturing Packets\" dword " + std::to_string(value) +
               "\nend\n";
    };
    WriteText(theirs / "HKEY_LOCAL_MACHINE.twreg", registryHolding(9999));
    WriteText(roots / "HKEY_LOCAL_MACHINE.twreg", registryHolding(4321));
    ASSERT_EQ(::chmod(roots.c_str(), 0700), 0);
    ASSERT_EQ(::chmod((roots / "HKEY_LOCAL_MACHINE.twreg").c_str(), 0600), 0);
    fs::create_symlink("../theirs", link);
    for (const fs::path& path :
         {home, home / ".cache", theirs, theirs / "HKEY_LOCAL_MACHINE.twreg", link})
        other.Own(path);
    ::setenv("TARNWICK_REGISTRY", roots.c_str(), 1);
    int taken = 0;
    testing::internal::CaptureStderr();
    {
        win_testing::Exchanger racer(other, {{roots, link}});
        for (int start = 0; start < kStarts; ++start) {
            ResetRegistry();
            DWORD value = 0;
            DWORD size = sizeof value;
            if (RegQueryValueEx(HKEY_LOCAL_MACHINE, "Capturing Packets", nullptr, nullptr,
                                reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                value == 9999)
                ++taken;
        }
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(taken, 0) << "starts that read the other user's settings, of " << kStarts;
}

}  // namespace
