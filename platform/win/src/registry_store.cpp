#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "registry_store.h"
#include "win/file_access.h"

namespace win::registry {
namespace {

namespace fs = std::filesystem;

// A registry file larger than this is not one this program wrote.
constexpr std::uintmax_t kMaxFileSize = 64u << 20;

constexpr const char* kLocalMachineFile = "HKEY_LOCAL_MACHINE.twreg";
constexpr const char* kCurrentUserFile = "HKEY_CURRENT_USER.twreg";

struct Hives {
    std::shared_ptr<Hive> localMachine;
    std::shared_ptr<Hive> currentUser;
};

Hives& Loaded() {
    static auto* hives = new Hives;
    return *hives;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return ".";
}

LONG StatusFromErrno(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return static_cast<LONG>(ERROR_ACCESS_DENIED);
        case ENOMEM:
            return static_cast<LONG>(ERROR_OUTOFMEMORY);
        default:
            return static_cast<LONG>(ERROR_REGISTRY_IO_FAILED);
    }
}

// Reads the whole file; ENOENT means an empty registry.
LONG ReadFile(const std::string& path, std::string& bytes, bool& missing) {
    missing = false;
    int fd = OpenRegularFile(path);
    if (fd < 0) {
        if (errno == ENOENT) {
            missing = true;
            return ERROR_SUCCESS;
        }
        return StatusFromErrno(errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || static_cast<std::uintmax_t>(info.st_size) > kMaxFileSize) {
        ::close(fd);
        return static_cast<LONG>(ERROR_REGISTRY_CORRUPT);
    }
    bytes.clear();
    char buffer[16384];
    while (true) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            int error = errno;
            ::close(fd);
            return StatusFromErrno(error);
        }
        if (got == 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
        if (bytes.size() > kMaxFileSize) {
            ::close(fd);
            return static_cast<LONG>(ERROR_REGISTRY_CORRUPT);
        }
    }
    ::close(fd);
    return ERROR_SUCCESS;
}

// A hive whose file cannot be read whole keeps its status and no keys.
std::shared_ptr<Hive> Load(HKEY root) {
    auto hive = std::make_shared<Hive>();
    hive->filePath = (fs::path(Folder()) / FileName(root)).string();
    std::string bytes;
    bool missing = false;
    hive->status = ReadFile(hive->filePath, bytes, missing);
    if (hive->status != ERROR_SUCCESS) {
        std::fprintf(stderr, "registry: cannot read %s; the registry stays unavailable\n",
                     hive->filePath.c_str());
        return hive;
    }
    if (missing) {
        hive->root = std::make_shared<Key>();
        return hive;
    }
    auto parsed = Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!parsed.root) {
        std::fprintf(stderr, "registry: %s is damaged (%s); it is left untouched\n",
                     hive->filePath.c_str(), parsed.error.c_str());
        hive->status = static_cast<LONG>(parsed.status);
        return hive;
    }
    hive->root = parsed.root;
    return hive;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// The registry's folder is the user's alone whatever the umask, and is made so again when an
// older start left it open to others; the folders above it follow the umask. 0 or an errno.
int MakePrivateFolder(const fs::path& folder) {
    std::error_code error;
    if (folder.has_parent_path())
        fs::create_directories(folder.parent_path(), error);
    if (error)
        return error.value();
    if (::mkdir(folder.c_str(), 0700) == 0)
        return ::chmod(folder.c_str(), 0700) == 0 ? 0 : errno;
    if (errno != EEXIST)
        return errno;
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 077) != 0)
        ::chmod(folder.c_str(), info.st_mode & 0700);
    return 0;
}

std::string NamedFolder() {
    if (const char* folder = std::getenv("TARNWICK_REGISTRY"); folder && *folder)
        return folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        return (fs::path(config) / "tarnwick" / "registry").string();
    }
    return (fs::path(HomeFolder()) / ".config" / "tarnwick" / "registry").string();
}

std::string RootsOwnFolder() {
    const passwd* root = getpwuid(0);
    const fs::path home = root && root->pw_dir && *root->pw_dir ? root->pw_dir : "/root";
    return (home / ".config" / "tarnwick" / "registry").string();
}

// Neither the entry itself (which may be a link) nor what it leads to belongs to another user or
// may be written by others. A missing entry passes.
bool OnlyRootsOwn(const fs::path& entry) {
    struct stat own {};
    if (::lstat(entry.c_str(), &own) != 0)
        return errno == ENOENT;
    if (own.st_uid != ::geteuid())
        return false;
    struct stat reached {};
    if (S_ISLNK(own.st_mode) && ::stat(entry.c_str(), &reached) != 0)
        return errno == ENOENT;
    const struct stat& judged = S_ISLNK(own.st_mode) ? reached : own;
    return judged.st_uid == ::geteuid() && (judged.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Settings that someone else could have written are not root's: the folder and its files must
// be root's alone, and a folder not made yet must not be made inside another user's folder.
bool RootMayUse(const fs::path& folder) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(folder, error))) {
        fs::path above = folder.parent_path();
        while (above.has_relative_path() && !fs::exists(above, error))
            above = above.parent_path();
        struct stat info {};
        return ::stat(above.empty() ? "." : above.c_str(), &info) == 0 &&
               info.st_uid == ::geteuid();
    }
    return OnlyRootsOwn(folder) && OnlyRootsOwn(folder / kLocalMachineFile) &&
           OnlyRootsOwn(folder / kCurrentUserFile);
}

// Said once for each refused folder: start-up reads the registry more than once.
void WarnOfRefusedFolder(const std::string& refused, const std::string& used) {
    static auto* mutex = new std::mutex;
    static auto* told = new std::string;
    std::lock_guard lock(*mutex);
    if (*told == refused)
        return;
    *told = refused;
    std::fprintf(stderr,
                 "registry: %s belongs to another user or others may write it; using %s "
                 "(TARNWICK_REGISTRY names another)\n",
                 refused.c_str(), used.c_str());
}

}  // namespace

std::mutex& Mutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::string Folder() {
    const std::string named = NamedFolder();
    if (::geteuid() != 0 || RootMayUse(named))
        return named;
    const std::string own = RootsOwnFolder();
    if (own != named)
        WarnOfRefusedFolder(named, own);
    return own;
}

std::string FileName(HKEY root) {
    if (root == HKEY_LOCAL_MACHINE)
        return kLocalMachineFile;
    if (root == HKEY_CURRENT_USER)
        return kCurrentUserFile;
    return {};
}

std::shared_ptr<Hive> HiveOf(HKEY root, LONG& status) {
    status = ERROR_SUCCESS;
    std::shared_ptr<Hive>* slot = nullptr;
    if (root == HKEY_LOCAL_MACHINE)
        slot = &Loaded().localMachine;
    if (root == HKEY_CURRENT_USER)
        slot = &Loaded().currentUser;
    if (!slot) {
        status = static_cast<LONG>(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A damaged file stays refused until the registry is reset; it is never replaced by an
    // empty registry.
    if (!*slot)
        *slot = Load(root);
    if (!(*slot)->root) {
        status = (*slot)->status;
        return nullptr;
    }
    return *slot;
}

bool CanWrite(const Hive& hive) {
    fs::path file(hive.filePath);
    std::error_code error;
    if (fs::exists(file, error)) {
        return ::access(file.c_str(), W_OK) == 0 && ::access(file.parent_path().c_str(), W_OK) == 0;
    }
    for (fs::path folder = file.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (fs::exists(folder, error))
            return ::access(folder.c_str(), W_OK) == 0;
        if (folder == folder.parent_path())
            break;
    }
    return false;
}

LONG Save(const Hive& hive) {
    fs::path file(hive.filePath);
    if (int folderError = MakePrivateFolder(file.parent_path()))
        return StatusFromErrno(folderError);

    std::string text = Serialize(*hive.root);
    // A file the next start would refuse is never written: the change fails instead.
    if (text.size() > kMaxFileSize)
        return static_cast<LONG>(ERROR_NOT_ENOUGH_QUOTA);
    fs::path temp;
    int fd = CreateTemporaryFor(file, {}, temp);
    if (fd < 0)
        return StatusFromErrno(errno);
    bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && FlushFile(fd) == 0;
    int writeError = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        ::unlink(temp.c_str());
        return StatusFromErrno(writeError);
    }
    if (int renameError = ReplaceWithTemporary(temp, file))
        return StatusFromErrno(renameError);
    return ERROR_SUCCESS;
}

void ResetHives() {
    for (auto* slot : {&Loaded().localMachine, &Loaded().currentUser}) {
        if (*slot)
            (*slot)->detached = true;
        slot->reset();
    }
}

}  // namespace win::registry
