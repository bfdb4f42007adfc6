#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "folder_walk.h"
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

// The folder the registry uses, chosen once (until a reset) and held open from its check on;
// `error` is ENOENT while the folder does not exist, another errno when it may not be used.
struct FolderChoice {
    bool chosen = false;
    std::string path;
    FolderHandle handle;
    int error = ENOENT;
    bool refused = false;  // no folder is used, and standard error has said why
};

FolderChoice& Chosen() {
    static auto* choice = new FolderChoice;
    return *choice;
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

// Nothing on the way may be another user's to change.
walk::Rules RulesForThisUser(bool make = false) {
    walk::Rules rules;
    rules.make = make;
    rules.lastMode = 0700;
    rules.usersAlone = true;
    return rules;
}

// A root key's file in the held folder, its links followed as a save follows them.
int PlaceFile(const std::string& fileName, FolderHandle& folder, std::string& name) {
    const FolderChoice& choice = Chosen();
    if (!choice.handle.valid())
        return choice.error;
    return walk::Walk(choice.handle, fileName, RulesForThisUser(), folder, &name);
}

// Reads the whole file; ENOENT means an empty registry.
LONG ReadFile(const std::string& fileName, std::string& bytes, bool& missing) {
    missing = false;
    FolderHandle folder;
    std::string name;
    int fd = -1;
    if (int error = PlaceFile(fileName, folder, name))
        errno = error;
    else
        fd = OpenRegularFileIn(folder, name);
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
    hive->status = ReadFile(FileName(root), bytes, missing);
    if (hive->status != ERROR_SUCCESS) {
        if (!Chosen().refused)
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
// older start left it readable by others; the folders above it follow the umask, but others may
// write none of them. 0 or an errno.
int MakePrivateFolder() {
    FolderChoice& choice = Chosen();
    if (!choice.handle.valid()) {
        if (choice.error != ENOENT)
            return choice.error;
        std::error_code error;
        const fs::path folder = fs::absolute(choice.path, error);
        if (error)
            return error.value();
        if (int walkError = walk::Walk({}, folder, RulesForThisUser(true), choice.handle, nullptr))
            return walkError;
        choice.error = 0;
    }
    struct stat info {};
    if (::fstat(choice.handle.fd(), &info) == 0 && info.st_uid == ::geteuid() &&
        (info.st_mode & 077) != 0) {
        FolderHandle readable(
            ::openat(choice.handle.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (readable.valid())
            ::fchmod(readable.fd(), info.st_mode & 0700);
    }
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

// The user's own folder, from the home of their password entry: HOME and XDG_CONFIG_HOME may
// be another user's (su -m keeps them).
std::string OwnFolder() {
    const passwd* user = getpwuid(::geteuid());
    fs::path home = user && user->pw_dir && *user->pw_dir ? user->pw_dir : "";
    if (home.empty())
        home = ::geteuid() == 0 ? "/root" : HomeFolder();
    return (home / ".config" / "tarnwick" / "registry").string();
}

// Settings that someone else could have written are not this user's: every folder on the way is
// theirs or root's to change alone, the folder and its files are theirs alone, and a folder not
// made yet is not made inside another user's folder. The folder stays held from its check on.
bool MayUse(const fs::path& named, FolderHandle& held) {
    std::error_code absoluteError;
    const fs::path folder = fs::absolute(named, absoluteError);
    if (absoluteError)
        return false;
    FolderHandle opened;
    const int error = walk::Walk({}, folder, RulesForThisUser(), opened, nullptr);
    if (error == ENOENT)
        return true;
    struct stat info {};
    if (error || ::fstat(opened.fd(), &info) != 0 || !walk::UsersAlone(info))
        return false;
    for (const char* file : {kLocalMachineFile, kCurrentUserFile}) {
        FolderHandle fileFolder;
        std::string name;
        const int placed = walk::Walk(opened, file, RulesForThisUser(), fileFolder, &name);
        if (placed == ENOENT)
            continue;
        struct stat own {};
        if (placed != 0)
            return false;
        if (::fstatat(fileFolder.fd(), name.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return false;
        } else if (!walk::UsersAlone(own)) {
            return false;
        }
    }
    held = std::move(opened);
    return true;
}

bool NamedByVariable() {
    const char* folder = std::getenv("TARNWICK_REGISTRY");
    return folder && *folder;
}

// Said once for each refused folder: start-up reads the registry more than once. `used` is the
// folder taken instead, or empty when there is none.
void WarnOfRefusedFolder(const std::string& refused, const std::string& used) {
    static auto* told = new std::string;
    if (*told == refused)
        return;
    *told = refused;
    const passwd* user = getpwuid(::geteuid());
    const std::string whose =
        user && user->pw_name ? std::string(user->pw_name) + "'s" : std::string("this user's");
    const std::string why = " is not " + whose +
                            " alone (another user's, open to others' writing, or reached through "
                            "another user's folder or link); ";
    if (!used.empty())
        std::fprintf(stderr, "registry: %s%susing %s (TARNWICK_REGISTRY names another)\n",
                     refused.c_str(), why.c_str(), used.c_str());
    else if (NamedByVariable())
        std::fprintf(stderr,
                     "registry: %s, named by TARNWICK_REGISTRY,%sit is not used, and the registry "
                     "stays unavailable\n",
                     refused.c_str(), why.c_str());
    else
        std::fprintf(stderr, "registry: %s%sthe registry stays unavailable\n", refused.c_str(),
                     why.c_str());
}

// Chooses the folder once and opens it when it exists. A folder that TARNWICK_REGISTRY names
// and that may not be used leaves the registry unavailable: going on with the user's own
// settings would read and write what the one who named it never meant to touch.
const FolderChoice& Choose() {
    FolderChoice& choice = Chosen();
    if (choice.chosen)
        return choice;
    const std::string named = NamedFolder();
    choice.path = named;
    choice.handle.reset();
    choice.chosen = true;
    choice.refused = false;
    if (MayUse(named, choice.handle)) {
        choice.error = choice.handle.valid() ? 0 : ENOENT;
        return choice;
    }
    if (const std::string own = OwnFolder(); !NamedByVariable() && own != named) {
        if (MayUse(own, choice.handle)) {
            choice.path = own;
            choice.error = choice.handle.valid() ? 0 : ENOENT;
            WarnOfRefusedFolder(named, own);
            return choice;
        }
    }
    choice.error = EACCES;
    choice.refused = true;
    WarnOfRefusedFolder(named, {});
    return choice;
}

std::string FileNameOf(const Hive& hive) {
    return fs::path(hive.filePath).filename().string();
}

}  // namespace

std::mutex& Mutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::string Folder() {
    return Choose().path;
}

int HeldFolder(FolderHandle& folder) {
    Choose();
    if (int error = MakePrivateFolder())
        return error;
    folder = Chosen().handle.Duplicate();
    return folder.valid() ? 0 : errno;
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
    Choose();
    FolderHandle folder;
    std::string name;
    if (PlaceFile(FileNameOf(hive), folder, name) == 0) {
        struct stat info {};
        if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            ::faccessat(folder.fd(), name.c_str(), W_OK, 0) != 0)
            return false;
        return ::faccessat(folder.fd(), ".", W_OK, 0) == 0;
    }
    if (Chosen().handle.valid() || Chosen().error != ENOENT)
        return false;
    // The folder is made by the first save: whether it can be is all there is to ask.
    std::error_code error;
    for (fs::path above = fs::path(hive.filePath).parent_path(); !above.empty();
         above = above.parent_path()) {
        if (fs::exists(above, error))
            return ::access(above.c_str(), W_OK) == 0;
        if (above == above.parent_path())
            break;
    }
    return false;
}

LONG Save(const Hive& hive) {
    Choose();
    if (int folderError = MakePrivateFolder())
        return StatusFromErrno(folderError);

    std::string text = Serialize(*hive.root);
    // A file the next start would refuse is never written: the change fails instead.
    if (text.size() > kMaxFileSize)
        return static_cast<LONG>(ERROR_NOT_ENOUGH_QUOTA);
    FolderHandle folder;
    std::string name;
    if (int placed = PlaceFile(FileNameOf(hive), folder, name))
        return StatusFromErrno(placed);
    FileReplacement save;
    int fd = save.Begin(std::move(folder), name);
    if (fd < 0)
        return StatusFromErrno(errno);
    bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && FlushFile(fd) == 0;
    int writeError = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written)
        return StatusFromErrno(writeError);
    if (int renameError = save.Commit())
        return StatusFromErrno(renameError);
    return ERROR_SUCCESS;
}

void ResetHives() {
    for (auto* slot : {&Loaded().localMachine, &Loaded().currentUser}) {
        if (*slot)
            (*slot)->detached = true;
        slot->reset();
    }
    FolderChoice& choice = Chosen();
    choice.chosen = false;
    choice.handle.reset();
    choice.error = ENOENT;
    choice.refused = false;
}

}  // namespace win::registry
