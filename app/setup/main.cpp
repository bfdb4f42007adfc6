#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/startup/setup_defaults.h"
#include "win/invoking_user.h"
#include "win/roots_home.h"

// The system's setup: records where the system is installed and writes the settings it starts
// with, keeping any already there.
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "Usage: tarnwick-setup [FOLDER]\n"
    "Records FOLDER as the installation folder (InstallDir: its info, log, tmp and doc folders)\n"
    "and writes the settings the program starts with, keeping any already there. Without FOLDER,\n"
    "the folder above this program's bin folder when it is yours, else a folder of your own:\n"
    "$XDG_DATA_HOME/tarnwick, or ~/.local/share/tarnwick, whose bin is a link to this program's.\n"
    "  -h, --help  show this and end\n";

constexpr const char* kDataFolders[] = {"doc", "info", "log", "tmp"};

enum class Request { kSetUp, kHelp, kWrong };

struct Options {
    Request request = Request::kSetUp;
    std::string folder;
    std::string wrong;  // why the command line is refused
};

// An argument that begins with '-' is an option, never a folder.
Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int at = 1; at < argc; ++at) {
        const std::string arg = argv[at];
        if (arg == "-h" || arg == "--help")
            return {Request::kHelp, {}, {}};
        if (arg.starts_with("-"))
            return {Request::kWrong, {}, "unknown option " + arg};
        if (!options.folder.empty())
            return {Request::kWrong, {}, "one folder at most"};
        options.folder = arg;
    }
    return options;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? entry->pw_dir : ".";
}

fs::path OwnDataFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return fs::path(data) / "tarnwick";
    return fs::path(HomeFolder()) / ".local" / "share" / "tarnwick";
}

bool IsOwnFolder(const fs::path& folder) {
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && info.st_uid == ::geteuid();
}

// The data folder's bin stands for the installation's, where the capture libraries look for the
// driver images; a folder the user put there is left alone.
bool LinkProgramFolder(const fs::path& dataFolder, const fs::path& programFolder) {
    const fs::path link = dataFolder / "bin";
    std::error_code error;
    const fs::file_status status = fs::symlink_status(link, error);
    if (fs::is_symlink(status)) {
        if (fs::read_symlink(link, error) == programFolder)
            return true;
        fs::remove(link, error);
    } else if (fs::exists(status)) {
        return true;
    }
    fs::create_directory_symlink(programFolder, link, error);
    return !error;
}

// What the program writes goes to folders of the user's: an installation of another user's
// (root's, shared by everyone) gets a data folder of the user's own. Empty, with the reason in
// `why`, when there is none.
fs::path ChooseInstallFolder(const Options& options, std::string& why) {
    std::error_code error;
    if (!options.folder.empty())
        return fs::absolute(options.folder, error);
    const fs::path programFolder = fs::read_symlink("/proc/self/exe", error).parent_path();
    const fs::path installation = programFolder.parent_path();
    if (installation.empty()) {
        why = "the installation folder is not known";
        return {};
    }
    if (IsOwnFolder(installation))
        return installation;
    const fs::path data = OwnDataFolder();
    fs::create_directories(data, error);
    if (error || !LinkProgramFolder(data, programFolder)) {
        why = "cannot make " + data.string() + " (" + (error ? error.message() : "bin") + ")";
        return {};
    }
    std::fprintf(stderr, "tarnwick-setup: %s is not yours; your info, log, tmp and doc are in %s\n",
                 installation.c_str(), data.c_str());
    return data;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    if (options.request == Request::kHelp) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (options.request == Request::kWrong) {
        std::fprintf(stderr, "tarnwick-setup: %s\n%s", options.wrong.c_str(), kUsage);
        return 2;
    }
    // Started through sudo, the settings written are the person's, as the program reads them.
    if (win::RunAsInvokingUser("tarnwick-setup", win::KeptRights::kNone) ==
        win::StartedAs::kRefused)
        return 1;
    win::UseRootsOwnHome("tarnwick-setup");
    std::string why;
    const fs::path installDir = ChooseInstallFolder(options, why);
    if (installDir.empty()) {
        std::fprintf(stderr, "tarnwick-setup: %s\n", why.c_str());
        return 1;
    }
    for (const char* folder : kDataFolders) {
        std::error_code error;
        fs::create_directories(installDir / folder, error);
    }
    if (core::InstallSettings(installDir.string()) != 1) {
        std::fprintf(stderr, "tarnwick-setup: the settings could not be written\n");
        return 1;
    }
    return 0;
}
