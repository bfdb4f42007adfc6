#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/file_message.h"
#include "core/tcpseq/ladder_text.h"
#include "files/posix_file.h"
#include "win/path.h"

namespace core {

int ExportTcpSeq(const std::string& path, std::span<const TcpSeqEntry> entries,
                 const std::string& ip1Caption, const std::string& ip2Caption) {
    const std::filesystem::path target = win::NativePath(path);
    std::string temporary;
    int error = 0;
    files::UniqueFd fd = files::CreateTemporaryBeside(target, temporary, error);
    if (!fd.valid()) {
        ShowFileMessage(files::OpenSaveMessage(error));
        return 0;
    }
    std::string text;
    for (const std::string& line : TcpSeqExportLines(entries, ip1Caption, ip2Caption))
        text += line;
    error = files::WriteAllAt(fd.get(), text.data(), text.size(), 0);
    if (!error && ::fsync(fd.get()) != 0)
        error = errno;
    if (!error)
        error = fd.close();
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error) {
        fd.reset();
        ::unlink(temporary.c_str());
        ShowFileMessage(files::WriteMessage(error));
        return 0;
    }
    return 1;
}

}  // namespace core
