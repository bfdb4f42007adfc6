#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "filterui/controls/digit_edit.h"

class QLabel;
class QListWidget;
class QProgressBar;

namespace core {
class DecoderDocument;
class PacketIndexBuilder;
}  // namespace core

namespace decoderui {

class SummaryModel;

// "Loading...": fills the whole list with a progress bar, then closes itself.
class CListFillDlg : public QDialog {
  public:
    CListFillDlg(SummaryModel& model, QWidget* parent = nullptr);
    QProgressBar* Progress() const { return progress_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Fill();

    SummaryModel& model_;
    QProgressBar* progress_ = nullptr;
};

// "Saving...": runs one export with a progress bar, then closes itself.
class CSaveTextDlg : public QDialog {
  public:
    using Export = std::function<int(const std::function<void(int)>& progress)>;
    CSaveTextDlg(Export job, QWidget* parent = nullptr);
    int Written() const { return written_; }
    QProgressBar* Progress() const { return progress_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    Export job_;
    QProgressBar* progress_ = nullptr;
    int written_ = 0;
};

// Dialog 165, "Make Index": builds the index of the document's capture file. The result is 0
// when the index was written, -1 when it was stopped or failed during the walk, and the cancel
// result when it was closed after an early failure.
class CMakeIndexDlg : public QDialog {
  public:
    static constexpr int kCancelResult = 2;

    CMakeIndexDlg(core::DecoderDocument& document, QWidget* parent = nullptr);
    ~CMakeIndexDlg() override;
    QListWidget* Messages() const { return messages_; }
    QLabel* Counter() const { return counter_; }
    void reject() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void Build();

    core::DecoderDocument& document_;
    std::unique_ptr<core::PacketIndexBuilder> builder_;
    QLabel* counter_ = nullptr;
    QListWidget* messages_ = nullptr;
    bool started_ = false;
};

// Dialog 158, "Load Position": a 1-based packet position up to the total.
class CLoadPositionDlg : public QDialog {
  public:
    CLoadPositionDlg(uint32_t total, QWidget* parent = nullptr);
    CDigitEdit* Position() const { return position_; }
    QLabel* Total() const { return totalText_; }
    std::optional<uint32_t> Chosen() const { return chosen_; }
    void accept() override;

  private:
    uint32_t total_;
    QLabel* totalText_ = nullptr;
    CDigitEdit* position_ = nullptr;
    std::optional<uint32_t> chosen_;
};

}  // namespace decoderui
