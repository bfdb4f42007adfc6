#include <string>

#include "core/tcpseq/ladder_text.h"
#include "core/text_file.h"

namespace core {

int ExportTcpSeq(const std::string& path, std::span<const TcpSeqEntry> entries,
                 const std::string& ip1Caption, const std::string& ip2Caption) {
    std::string text;
    for (const std::string& line : TcpSeqExportLines(entries, ip1Caption, ip2Caption))
        text += line;
    return SaveTextFile(path, text);
}

}  // namespace core
