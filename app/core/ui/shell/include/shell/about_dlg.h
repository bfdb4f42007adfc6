#pragma once

#include <QDialog>
#include <QLabel>
#include <map>

namespace shell {

class CQuendleApp;
class CStaticLink;

class CAboutDlg : public QDialog {
  public:
    enum Field {
        DriverVersion,
        SubProgramVersion,
        NetworkAdapter,
        MacAddress,
        LinkSpeed,
        WorkDirectory,
        CapturingPackets,
        CaptureBufferSize,
        EventLogSize,
        HistoryStoringDays,
        CurrentUse,
        MaximumUse,
    };
    static constexpr int IDC_WEB_LINK = 1028;
    static constexpr int IDC_MAIL_LINK = 1029;

    CAboutDlg(CQuendleApp& app, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnTimer();
    QString FieldText(Field field) const;
    CStaticLink* Link(int id) const;
    bool TimerRunning() const;

  private:
    void SetField(Field field, const std::string& text);
    void ShowUtilisation(bool clamp);

    CQuendleApp& app_;
    std::map<Field, QLabel*> fields_;
    std::map<int, CStaticLink*> links_;
    uint32_t bufferSize_ = 0;
};

}  // namespace shell
