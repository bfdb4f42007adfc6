#include "ui/recent_files.h"

#include <QFile>
#include <QFileInfo>
#include <string>

#include "win/error.h"
#include "win/registry.h"

namespace ui {

CRecentFileList::CRecentFileList(QString profileKey, QString application, int size)
    : profileKey_(std::move(profileKey)), application_(std::move(application)), size_(size) {}

std::string CRecentFileList::KeyPath() const {
    return ("Software\\" + profileKey_ + "\\" + application_ + "\\Recent File List").toStdString();
}

void CRecentFileList::Add(const QString& path) {
    files_.removeAll(path);
    files_.prepend(path);
    while (files_.size() > size_)
        files_.removeLast();
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < files_.size())
        files_.removeAt(index);
}

void CRecentFileList::ReadList() {
    files_.clear();
    win::HKEY key = nullptr;
    if (win::RegOpenKeyEx(win::HKEY_CURRENT_USER, KeyPath().c_str(), 0, win::KEY_READ, &key) !=
        win::ERROR_SUCCESS)
        return;
    for (int i = 1; i <= size_; ++i) {
        char value[1024] = {};
        win::DWORD size = sizeof value - 1;
        win::DWORD type = 0;
        const std::string name = "File" + std::to_string(i);
        if (win::RegQueryValueEx(key, name.c_str(), nullptr, &type,
                                 reinterpret_cast<win::BYTE*>(value),
                                 &size) == win::ERROR_SUCCESS &&
            type == win::REG_SZ && value[0])
            files_.append(QFile::decodeName(value));
    }
    win::RegCloseKey(key);
}

void CRecentFileList::WriteList() const {
    win::HKEY key = nullptr;
    if (win::RegCreateKeyEx(win::HKEY_CURRENT_USER, KeyPath().c_str(), 0, nullptr,
                            win::REG_OPTION_NON_VOLATILE, win::KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != win::ERROR_SUCCESS)
        return;
    for (int i = 1; i <= size_; ++i) {
        const std::string name = "File" + std::to_string(i);
        if (i <= files_.size()) {
            const QByteArray path = QFile::encodeName(files_[i - 1]);
            win::RegSetValueEx(key, name.c_str(), 0, win::REG_SZ,
                               reinterpret_cast<const win::BYTE*>(path.constData()),
                               static_cast<win::DWORD>(path.size() + 1));
        } else {
            win::RegDeleteValue(key, name.c_str());
        }
    }
    win::RegCloseKey(key);
}

QString CRecentFileList::MenuText(int index) const {
    if (index < 0 || index >= files_.size())
        return QString();
    return QStringLiteral("&%1 %2").arg(index + 1).arg(QFileInfo(files_[index]).fileName());
}

}  // namespace ui
