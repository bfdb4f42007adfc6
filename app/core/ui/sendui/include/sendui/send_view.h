#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/engine/capture_engine.h"
#include "core/send/send_thread.h"

class CPacketEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace sendui {

// The Transmission Panel's form: the packet editor, the sending settings and counts, and the
// buttons that clear, load, save, build, correct, decode and send the edited frame.
class CSendView : public QWidget {
  public:
    enum Control : int {
        IDC_PACKET_EDIT = 1021,
        IDC_EDIT_SCROLL = 1022,
        IDC_CLEAR = 1023,
        IDC_OPEN = 1024,
        IDC_SAVE = 1025,
        IDC_INTERVAL = 1026,
        IDC_INFINITE = 1027,
        IDC_COUNTER = 1028,
        IDC_COUNT = 1029,
        IDC_START = 1030,
        IDC_SUCCEEDED = 1031,
        IDC_WIZARD = 1032,
        IDC_FAILED = 1033,
        IDC_CORRECT = 1034,
        IDC_DECODER = 1035,
    };
    static constexpr int kDialogId = 133;
    static constexpr int kCountTimerMs = 500;

    // Receives the packet Decoder made; the application object sets it to open a decoder
    // window holding that one packet.
    using DecoderHook = std::function<void(std::unique_ptr<core::PacketEntry> packet)>;

    explicit CSendView(core::CaptureEngine& engine, QWidget* parent = nullptr);
    // Stops and joins a running transmission, then offers to save the frame unless the session
    // is ending.
    ~CSendView() override;

    void SetDecoderHook(DecoderHook hook) { decoderHook_ = std::move(hook); }

    // The control with this number.
    QWidget* GetDlgItem(int control) const;
    template <typename Widget>
    Widget* Item(int control) const {
        return dynamic_cast<Widget*>(GetDlgItem(control));
    }
    CPacketEdit& editor() const { return *editor_; }

    void OnClear();
    void OnOpen();
    void OnSave();
    void OnWizard();
    void OnCorrect();
    void OnDecoder();
    // Start, or Stop while sending.
    void OnStart();
    void OnCountMode(bool counter);
    // The frame's close: sets the stop event and waits until the thread has ended.
    void StopSending();
    bool IsSending() const { return sending_; }
    // The end of the session: nobody is there to answer the save question.
    void EndSession() { endingSession_ = true; }
    // The save question of the edited frame, asked now instead of when the form goes; its answer
    // stops nothing.
    void AskBeforeGoing();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildForm();
    void FirstPaint();
    void ShowCounts();
    void OnSendDone();
    void OnEditorScroll(int action);

    core::CaptureEngine& engine_;
    core::SendThread sender_;
    DecoderHook decoderHook_;
    QTimer countTimer_;
    bool initialised_ = false;
    bool sending_ = false;
    bool endingSession_ = false;
    bool saveAsked_ = false;

    CPacketEdit* editor_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QLineEdit* interval_ = nullptr;
    QRadioButton* infinite_ = nullptr;
    QRadioButton* counter_ = nullptr;
    QLineEdit* count_ = nullptr;
    QPushButton* start_ = nullptr;
    QLabel* succeeded_ = nullptr;
    QLabel* failed_ = nullptr;
};

}  // namespace sendui
