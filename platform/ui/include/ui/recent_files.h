#pragma once

#include <QString>
#include <QStringList>

#include "tw/export.h"

// The recent-file list of the File menu, kept in the per-user profile:
// HKEY_CURRENT_USER "Software\<profile key>\<application>\Recent File List", values File1...
namespace ui {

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

}  // namespace ui
