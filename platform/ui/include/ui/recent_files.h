#pragma once

#include <QString>
#include <QStringList>

#include "tw/export.h"

class QMenu;

// The recent-file list of the File menu, kept in the per-user profile:
// HKEY_CURRENT_USER "Software\<profile key>\<application>\Recent File List", values File1...
namespace ui {

class CommandRouter;

class TW_API CRecentFileList {
  public:
    CRecentFileList(QString profileKey, QString application, int size);

    const QStringList& Files() const { return files_; }
    // The file goes to the front; a name already in the list moves there.
    void Add(const QString& path);
    void Remove(int index);
    void ReadList();
    void WriteList() const;
    // "&1 name" of the entry at `index`.
    QString MenuText(int index) const;

  private:
    std::string KeyPath() const;
    QString profileKey_;
    QString application_;
    int size_;
    QStringList files_;
};

// The framework's one list: documents feed it as they get a path (open, Save As) and every File
// menu that carries it shows it. The application installs it; nullptr: none.
TW_API void SetRecentFileList(CRecentFileList* list);
TW_API CRecentFileList* GetRecentFileList();
TW_API void AddToRecentFileList(const QString& path);

// The list's place at the end of `menu`: each time the menu opens, the entries stand there as
// commands ID_FILE_MRU_FILE1 + i through `router`, or "Recent File" greyed while it is empty.
TW_API void AddRecentFileItems(QMenu& menu, const CommandRouter& router);

}  // namespace ui
