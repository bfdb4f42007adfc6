#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

#include "filterrules/aliasdlg/editor_model.h"
#include "tw/export.h"
#include "ui/property_sheet.h"

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tw::aliasdlg {

// Control numbers the pages share.
constexpr int kAddButton = 1008;
constexpr int kTakeBackButton = 1009;
constexpr int kResetButton = 1038;
constexpr int kImportButton = 2039;
constexpr int kAliasEdit = 1007;

// What every alias editor page shows: its input controls, the table with grid lines and
// full-row selection, the add and take-back buttons, "&Reset" and, on three pages, "&Import".
// The page's rules are its model's; this class only binds the widgets to them.
class TW_API CAliasEditPage : public ui::PropertyPage {
  public:
    CAliasEditPage(int templateId, const QString& caption, bool hasImport);

    QTableWidget* table() const { return table_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* takeBackButton() const { return takeBack_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* importButton() const { return import_; }  // null on pages without Import
    // The page's 9-point "Courier New" and its width unit w (average character width + 1).
    const QFont& editFont() const { return font_; }
    int charWidth() const { return w_; }

    // The table's texts, row by row, as shown.
    std::vector<QStringList> TableTexts() const;

  protected:
    void MakeControls() override;
    void OnInitDialog() override;

    // The page's input controls, added to `row`.
    virtual void MakeInputs(QBoxLayout& row) = 0;
    // The edit where a name is typed freely (alias or protocol name).
    virtual QLineEdit* TextEdit() const = 0;
    // Column titles and the widths in w of every column but the last.
    virtual QStringList ColumnTitles() const = 0;
    virtual std::vector<int> ColumnWidths() const = 0;
    // The model's parts.
    virtual void OpenModel() = 0;
    virtual std::vector<std::vector<std::string>> RowTexts() const = 0;
    virtual void OnAdd() = 0;
    virtual void OnTakeBack(int row) = 0;
    virtual void OnReset() = 0;
    virtual void OnImport() {}
    virtual void OnHeaderClicked(int column) = 0;

    // Rewrites the table from the model's rows.
    void Refill();
    // False, with the first character that the ANSI code page cannot store selected and a
    // message that says so, when the typed name holds one: the alias files keep their bytes in
    // that code page, and such a character would be stored as '?'.
    bool TypedTextFits();
    // An edit in the page's font, limited to `maxLength` characters.
    void UseEditFont(QLineEdit& edit, int maxLength);

  private:
    void TakeBackFocusedRow();

    bool hasImport_;
    QFont font_;
    int w_ = 8;
    QTableWidget* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* takeBack_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* import_ = nullptr;
};

// The binding of one page to its model; a page adds its input controls and how an entry goes
// into and out of them.
template <typename Entry>
class CAliasEditPageT : public CAliasEditPage {
  public:
    using Model = AliasEditorModel<Entry>;

    CAliasEditPageT(int templateId, const QString& caption, alias::AliasList<Entry>& list,
                    StationItems stations = {})
        : CAliasEditPage(templateId, caption, EditorTraits<Entry>::kImports),
          model_(list),
          stations_(stations) {}

    Model& model() { return model_; }
    const Model& model() const { return model_; }

  protected:
    virtual typename Model::Input ReadInput() = 0;
    virtual void ShowEntry(const Entry& entry) = 0;
    virtual void ClearInput() = 0;

    void OpenModel() override { model_.Open(); }
    std::vector<std::vector<std::string>> RowTexts() const override {
        std::vector<std::vector<std::string>> texts;
        for (const Entry& entry : model_.rows())
            texts.push_back(ColumnTexts(entry));
        return texts;
    }
    void OnAdd() override {
        if (!TypedTextFits())
            return;
        if (model_.Add(ReadInput()) != AddResult::Added)
            return;
        ClearInput();
        Refill();
    }
    void OnTakeBack(int row) override {
        if (auto entry = model_.TakeBack(static_cast<std::size_t>(row))) {
            ShowEntry(*entry);
            Refill();
        }
    }
    void OnReset() override {
        model_.Reset();
        Refill();
    }
    void OnImport() override {
        if constexpr (EditorTraits<Entry>::kImports) {
            model_.Import(stations_);
            Refill();
        }
    }
    void OnHeaderClicked(int column) override {
        model_.ClickHeader(column);
        Refill();
    }
    bool OnApply() override { return model_.Apply(); }
    void OnCancel() override { model_.Cancel(); }

  private:
    Model model_;
    StationItems stations_;
};

}  // namespace tw::aliasdlg
