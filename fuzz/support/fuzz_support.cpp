#include "fuzz_support.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "win/error.h"
#include "win/registry.h"
#include "win_testing/registry_sandbox.h"
#include "win_testing/temp_dir.h"

namespace fuzz {

void Fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "FINDING: %s %.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::fflush(stderr);
    std::abort();
}

ExactBytes::ExactBytes(const uint8_t* data, size_t size) : bytes_(new uint8_t[size]), size_(size) {
    if (size)
        std::memcpy(bytes_.get(), data, size);
}

void SetUpEnvironment() {
    ::setenv("TZ", "UTC", 1);
    ::unsetenv("TARNWICK_ACP");
    // Every input is written to a file and synced: in memory that costs nothing.
    if (::access("/dev/shm", W_OK) == 0)
        ::setenv("TMPDIR", "/dev/shm", 1);
}

namespace {

class Install {
  public:
    Install() {
        std::filesystem::create_directories(folder_.path() / "info");
        std::filesystem::create_directories(folder_.path() / "tmp");
        win::HKEY key = nullptr;
        const std::string path = folder_.path().string();
        if (win::RegCreateKeyEx(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Ostrel\\Tarnwick", 0, nullptr,
                                0, win::KEY_ALL_ACCESS, nullptr, &key,
                                nullptr) != win::ERROR_SUCCESS ||
            win::RegSetValueEx(key, "InstallDir", 0, win::REG_SZ,
                               reinterpret_cast<const win::BYTE*>(path.c_str()),
                               static_cast<win::DWORD>(path.size() + 1)) != win::ERROR_SUCCESS) {
            Fail("cannot name the scratch installation folder in the registry");
        }
        win::RegCloseKey(key);
    }
    const std::filesystem::path& path() const { return folder_.path(); }

  private:
    win_testing::RegistrySandbox registry_;
    win_testing::TempDir folder_;
};

}  // namespace

const std::filesystem::path& ScratchInstall() {
    static Install install;
    return install.path();
}

bool WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

win_testing::ScriptedPresenter& Presenter() {
    static win_testing::ScriptedPresenter presenter;
    return presenter;
}

win_testing::ScriptedPresenter& FreshPresenter() {
    auto& presenter = Presenter();
    presenter.clear();
    return presenter;
}

}  // namespace fuzz
