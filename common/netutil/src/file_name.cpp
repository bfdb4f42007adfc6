#include "netutil/file_name.h"

#include <cstring>

#include "text_scan.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Index of the last separator at positions 1 .. length - 1, or 0 when there is none.
int LastSeparator(const char* path, int length) {
    for (int i = length - 1; i >= 1; --i) {
        if (IsSeparator(path[i]))
            return i;
    }
    return 0;
}

}  // namespace

const char* GetFileNamePtr(const char* path) {
    if (!path)
        return path;
    const int at = LastSeparator(path, netutil_text::BoundedLength(path));
    return at > 0 ? path + at + 1 : path;
}

int RemoveFileName(const char* path, char* dir) {
    if (!dir)
        return 0;
    if (!path) {
        dir[0] = '\0';
        return 0;
    }
    int length = netutil_text::BoundedLength(path);
    std::memmove(dir, path, length);
    dir[length] = '\0';
    const int at = LastSeparator(dir, length);
    if (at > 0) {
        dir[at] = '\0';
        length = at;
    }
    return length;
}

void RemoveExt(char* name) {
    if (!name)
        return;
    for (int i = 0; i < NETUTIL_TEXT_LIMIT && name[i] != '\0'; ++i) {
        if (name[i] == '.') {
            name[i] = '\0';
            return;
        }
    }
}

int SelFileType(char* ext) {
    if (!ext)
        return 0;
    for (int i = 0; i < NETUTIL_TEXT_LIMIT && ext[i] != '\0'; ++i) {
        ext[i] = netutil_text::ToAsciiUpper(ext[i]);
    }
    if (std::strcmp(ext, "CSV") == 0)
        return 2;
    if (std::strcmp(ext, "PRN") == 0)
        return 1;
    return 0;
}
