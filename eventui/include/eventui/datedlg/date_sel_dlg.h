#pragma once

#include <QDialog>
#include <filesystem>
#include <string>

#include "tw/export.h"

class QListWidget;
class QListWidgetItem;

namespace tw::datedlg {

// "Date": the day logs of the installation's log folder as dates. Select (or a double-click)
// ends with OK and the chosen day log's name, empty when nothing was selected; Delete removes
// a day log other than today's after asking.
class TW_API CDateSelDlg : public QDialog {
  public:
    // Control ids.
    enum Control : int {
        kList = 1111,
        kSelectButton = 1,
        kDeleteButton = 1038,
    };

    explicit CDateSelDlg(const std::string& installDir, QWidget* owner = nullptr);
    ~CDateSelDlg() override;

    QListWidget* list() const { return list_; }
    // The name Select took; empty until then.
    const std::string& ChosenName() const { return chosen_; }

    void OnSelect();
    void OnDelete();

  private:
    void Fill();

    std::filesystem::path folder_;
    std::string chosen_;
    QListWidget* list_ = nullptr;
};

}  // namespace tw::datedlg
