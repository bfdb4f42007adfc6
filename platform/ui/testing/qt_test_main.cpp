#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Qt, its file dialog (QtProject.conf), fontconfig and the GL drivers keep settings and caches in
// the XDG folders, which default to the home of the person running the tests: each test program
// has folders of its own instead, removed when it ends.
class ScratchXdgFolders {
  public:
    ScratchXdgFolders() {
        std::error_code error;
        const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
        std::string pattern = ((error ? "/tmp" : temporary) / "tw-qt-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return;
        root_ = pattern;
        static constexpr const char* kFolders[][2] = {
            {"XDG_CONFIG_HOME", "config"},  {"XDG_CACHE_HOME", "cache"},
            {"XDG_DATA_HOME", "data"},      {"XDG_STATE_HOME", "state"},
            {"XDG_RUNTIME_DIR", "runtime"},
        };
        for (const auto& [variable, name] : kFolders) {
            const std::filesystem::path folder = root_ / name;
            std::filesystem::create_directory(folder, error);
            // Qt takes a runtime folder only when it is its user's alone.
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
            ::setenv(variable, folder.c_str(), 1);
        }
    }
    ~ScratchXdgFolders() {
        std::error_code error;
        if (!root_.empty())
            std::filesystem::remove_all(root_, error);
    }

  private:
    std::filesystem::path root_;
};

}  // namespace

// Every windowed test program runs its tests inside one QApplication, made before any test so
// that a single test run on its own (as CTest does) finds it too. It is never destroyed:
// tearing it down among the exit handlers races Qt's own globals.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Tests never need a display, not even while CTest lists them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static ScratchXdgFolders folders;
    new QApplication(argc, argv);
    return RUN_ALL_TESTS();
}
