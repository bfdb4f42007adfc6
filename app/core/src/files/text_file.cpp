#include "core/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/file_message.h"
#include "posix_file.h"
#include "win/file_access.h"
#include "win/path.h"

namespace core {
namespace {

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(win::NativePath(path)).extension().string();
    for (char& c : ext)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

}  // namespace

win::FileDialogRequest TextLayoutsSaveRequest() {
    win::FileDialogRequest request;
    request.open = false;
    request.defaultExtension = "prn";
    request.fileName = "untitled";
    request.filter = TEXT_LAYOUTS_FILTER;
    request.overwritePrompt = true;
    request.kind = win::FileKind::Exports;
    return request;
}

TextLayout LayoutOfPath(const std::string& path) {
    const std::string ext = LowerExtension(path);
    if (ext == ".prn")
        return TextLayout::Fixed;
    if (ext == ".csv")
        return TextLayout::Comma;
    return TextLayout::Tab;
}

int SaveTextFile(const std::string& path, std::string_view text) {
    const std::filesystem::path target = win::NativePath(path);
    win::FileReplacement save;
    files::UniqueFd fd(save.Begin(target));
    if (!fd.valid()) {
        ShowFileMessage(files::OpenSaveMessage(errno));
        return 0;
    }
    int error = files::WriteAllAt(fd.get(), text.data(), text.size(), 0);
    if (!error && win::FlushFile(fd.get()) != 0)
        error = errno;
    if (!error)
        error = fd.close();
    if (!error)
        error = save.Commit();
    if (error) {
        ShowFileMessage(files::WriteMessage(error));
        return 0;
    }
    return 1;
}

}  // namespace core
