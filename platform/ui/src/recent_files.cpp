#include "ui/recent_files.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <string>

#include "ui/commands.h"
#include "ui/doc_view.h"
#include "win/error.h"
#include "win/registry.h"

namespace ui {
namespace {

constexpr const char* kEntryName = "RecentFileEntry";

CRecentFileList* g_recentFiles = nullptr;

void ShowEntries(QMenu& menu, QAction& placeholder, const CommandRouter& router) {
    for (QAction* action : menu.actions()) {
        if (action->objectName() == kEntryName) {
            menu.removeAction(action);
            delete action;
        }
    }
    const CRecentFileList* list = g_recentFiles;
    const int count = list ? static_cast<int>(list->Files().size()) : 0;
    for (int i = 0; i < count; ++i) {
        QAction* action = router.MakeAction(ID_FILE_MRU_FILE1 + static_cast<win::UINT>(i),
                                            list->MenuText(i), &menu);
        action->setObjectName(kEntryName);
        menu.insertAction(&placeholder, action);
    }
    placeholder.setVisible(count == 0);
}

}  // namespace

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
    QString name = QFileInfo(files_[index]).fileName();
    name.replace('&', "&&");
    return QStringLiteral("&%1 %2").arg(index + 1).arg(name);
}

void SetRecentFileList(CRecentFileList* list) {
    g_recentFiles = list;
}

CRecentFileList* GetRecentFileList() {
    return g_recentFiles;
}

void AddToRecentFileList(const QString& path) {
    if (g_recentFiles && !path.isEmpty())
        g_recentFiles->Add(path);
}

void AddRecentFileItems(QMenu& menu, const CommandRouter& router) {
    // The placeholder carries no command: routing would enable it.
    QAction* placeholder = menu.addAction(QStringLiteral("Recent File"));
    placeholder->setEnabled(false);
    ShowEntries(menu, *placeholder, router);
    QObject::connect(&menu, &QMenu::aboutToShow, placeholder,
                     [&menu, placeholder, &router] { ShowEntries(menu, *placeholder, router); });
}

}  // namespace ui
