#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <vector>

#include "tw/export.h"
#include "ui/tab_rows.h"

class QPushButton;
class QStackedWidget;

// Property sheets and wizards in the shape the dialogs were designed for: pages whose contents
// are made the first time they are shown, a page that can refuse to be left, OK that asks each
// made page in order to apply, and the wizard's Back/Next/Finish with answers per page.
namespace ui {

class PropertySheet;

// Results of a sheet, with their framework values.
constexpr int ID_WIZBACK = 0x3023;
constexpr int ID_WIZNEXT = 0x3024;
constexpr int ID_WIZFINISH = 0x3025;  // 12325

// Wizard buttons a page asks for when it becomes active.
constexpr unsigned PSWIZB_BACK = 0x1;
constexpr unsigned PSWIZB_NEXT = 0x2;
constexpr unsigned PSWIZB_FINISH = 0x4;
constexpr unsigned PSWIZB_DISABLEDFINISH = 0x8;

class TW_API PropertyPage : public QWidget {
  public:
    // `templateId` is the number of the page's dialog: wizard pages name each other by it.
    PropertyPage(int templateId, const QString& caption);
    ~PropertyPage() override;

    int templateId() const { return templateId_; }
    const QString& caption() const { return caption_; }
    PropertySheet* sheet() const { return sheet_; }

    // True once the page has been shown and OnInitDialog has run.
    bool IsCreated() const { return created_; }

    // The page's own record that the user changed something on it.
    void SetModified(bool changed = true) { modified_ = changed; }
    bool IsModified() const { return modified_; }

  protected:
    // Before the sheet is first shown, for every page: make the controls, as the page's dialog
    // template holds them, so that the sheet takes the size of its largest page from the start.
    virtual void MakeControls() {}
    // The first time the page is shown: read its part of the data into its controls (and make
    // whatever controls MakeControls left to it).
    virtual void OnInitDialog() {}
    // The page becomes the active one; false keeps the previous page.
    virtual bool OnSetActive() { return true; }
    // The page is about to be left (another page, OK, Next, Back, Finish); false keeps it.
    virtual bool OnKillActive() { return true; }
    // OK: write the page's part back; false refuses, and the sheet stays open on this page.
    virtual bool OnApply();
    virtual void OnOK() {}
    // Cancel, for every page that was made.
    virtual void OnCancel() {}
    // Wizard: 0 goes to the neighbouring page, -1 stays, any other value is the template id of
    // the page to show.
    virtual int OnWizardBack() { return 0; }
    virtual int OnWizardNext() { return 0; }
    // Wizard: false keeps the wizard open.
    virtual bool OnWizardFinish() { return true; }

  private:
    friend class PropertySheet;

    int templateId_;
    QString caption_;
    PropertySheet* sheet_ = nullptr;
    bool controlsMade_ = false;
    bool created_ = false;
    bool modified_ = false;
};

class TW_API PropertySheet : public QDialog {
  public:
    // OK and Cancel only; `selectPage` is the page shown first.
    explicit PropertySheet(const QString& caption, QWidget* owner = nullptr, int selectPage = 0);
    ~PropertySheet() override;

    // The sheet owns its pages from here on.
    void AddPage(PropertyPage* page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage* GetPage(int index) const;
    int GetPageIndex(const PropertyPage* page) const;

    // The active page; after the sheet has closed, the one that was active then.
    int GetActiveIndex() const { return active_ >= 0 ? active_ : initial_; }
    PropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
    // Before the sheet is shown: the first page. After: a page change the active page may refuse.
    bool SetActivePage(int index);

    // Back/Next/Finish and Cancel instead of tabs, OK and Cancel. Call before the sheet is shown.
    void SetWizardMode();
    bool IsWizardMode() const { return wizard_; }
    void SetWizardButtons(unsigned flags);
    // A page host inside another window: tabs and pages only, no OK, Cancel or Escape.
    void SetChildMode();
    bool IsChildMode() const { return child_; }
    unsigned wizardButtons() const { return wizardButtons_; }

    // IDOK, IDCANCEL, or ID_WIZFINISH in wizard mode.
    int DoModal();

    // What the buttons do; each returns false when the sheet stays as it was.
    bool PressOk();
    void PressCancel();
    bool PressBack();
    bool PressNext();
    bool PressFinish();

    MultiRowTabBar* tabBar() const { return tabs_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* finishButton() const { return finish_; }

    void setVisible(bool visible) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

  private:
    void PrepareFirstShow();
    void MakeAllControls();
    void KeepButtonsLast();
    void FocusFirstField(PropertyPage& page);
    void StepPage(int step);
    bool ChangePage(int index);
    bool Activate(int index);
    void ShowPage(int index);
    bool WizardMove(int answer, int step);
    int IndexOfTemplate(int templateId) const;
    void UpdateButtons();
    void UpdateTitle();

    QString caption_;
    std::vector<PropertyPage*> pages_;
    int initial_ = 0;
    int active_ = -1;
    bool wizard_ = false;
    bool child_ = false;
    unsigned wizardButtons_ = PSWIZB_BACK | PSWIZB_NEXT;
    bool switching_ = false;

    MultiRowTabBar* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* finish_ = nullptr;
};

}  // namespace ui
