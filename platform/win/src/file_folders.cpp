#include "win/file_folders.h"

#include <array>
#include <mutex>

namespace win {
namespace {

constexpr size_t kKinds = static_cast<size_t>(FileKind::Exports) + 1;

std::mutex g_mutex;
std::array<std::string, kKinds> g_folders;

size_t IndexOf(FileKind kind) {
    return static_cast<size_t>(kind);
}

bool HasFolder(const std::string& path) {
    return path.find_first_of("/\\") != std::string::npos;
}

}  // namespace

std::string LastFileFolder(FileKind kind) {
    if (kind == FileKind::Other)
        return {};
    std::lock_guard lock(g_mutex);
    return g_folders[IndexOf(kind)];
}

void RememberFileFolder(FileKind kind, const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    if (kind == FileKind::Other || slash == std::string::npos)
        return;
    // The root keeps its separator: "/x.tnw" is in "/", not in "".
    const std::string folder = path.substr(0, slash == 0 ? 1 : slash);
    std::lock_guard lock(g_mutex);
    g_folders[IndexOf(kind)] = folder;
}

void StartInFileFolder(FileDialogRequest& request) {
    if (!request.initialDirectory.empty() || HasFolder(request.fileName))
        return;
    request.initialDirectory = LastFileFolder(request.kind);
}

void ForgetFileFoldersForTest() {
    std::lock_guard lock(g_mutex);
    g_folders = {};
}

}  // namespace win
