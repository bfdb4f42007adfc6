#pragma once

#include <memory>

#include "core/settings/app_ports.h"
#include "settingsui/env_page.h"

class QTreeWidget;

namespace core {
class AppPortList;
}

class CEnvGeneral : public CEnvPage {
  public:
    enum Control : int {
        IDC_ADAPTER = 1000,
        IDC_PACKET_NUM = 1004,
        IDC_PACKET_SPIN = 1005,
        IDC_HISTORY_NUM = 1006,
        IDC_HISTORY_SPIN = 1007,
        IDC_EVENT_NUM = 1008,
        IDC_EVENT_SPIN = 1009,
        IDC_RCVBUF = 1010,
        IDC_RCVBUF_SPIN = 1011,
        IDC_PRECAP = 1012,
        IDC_PRECAP_SPIN = 1013,
        IDC_AFTCAP = 1014,
        IDC_AFTCAP_SPIN = 1015,
        IDC_HD_SIZE = 1018,
        IDC_HD_SPIN = 1022,
        IDC_HD_CYCLIC = 1041,
    };
    static constexpr int kDialogId = 146;

    CEnvGeneral();
    ~CEnvGeneral() override;

    // The "HD Capture File Size" group and the "Mbytes" text, for tests.
    QWidget* hdGroup() const { return hdGroup_; }

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    bool OnApply() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CheckHdSize();

    QWidget* hdGroup_ = nullptr;
};

class CEnvSummary : public CEnvPage {
  public:
    enum Control : int {
        IDC_TIME_GROUP = 1027,
        IDC_DELTA_TIME = 1067,
        IDC_ELAPSED_TIME = 1068,
        IDC_ABSOLUTE_TIME = 1069,
        IDC_TIME = 1070,
        IDC_DST_MAC = 1071,
        IDC_SRC_MAC = 1072,
        IDC_PACKET_SIZE = 1073,
        IDC_FRAME_TYPE = 1074,
        IDC_NETWORK_PROTOCOL = 1075,
        IDC_TRANSPORT_PROTOCOL = 1077,
        IDC_SRC_NETWORK = 1079,
        IDC_DST_NETWORK = 1080,
        IDC_SRC_SERVICE = 1081,
        IDC_DST_SERVICE = 1082,
    };
    static constexpr int kDialogId = 147;

    CEnvSummary();
    ~CEnvSummary() override;

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    bool OnApply() override;

  private:
    void UpdateTimeButtons();

    bool locked_ = false;
};

// The Application page; the class keeps the design's spelling of its name.
class CEnvAplication : public CEnvPage {
  public:
    enum Control : int {
        IDC_APP_NAME = 1005,
        IDC_FIRST_PORT = 1006,
        IDC_LAST_PORT = 1007,
        IDC_TCP = 1008,
        IDC_UDP = 1009,
        IDC_ADD = 1010,
        IDC_TAKE_OUT = 1011,
        IDC_APP_LIST = 1012,
        IDC_USE_DEFAULTS = 1013,
    };
    static constexpr int kDialogId = 152;

    // Takes its copy of the engine's table now.
    explicit CEnvAplication(const core::AppPortTable& table);
    ~CEnvAplication() override;

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    bool OnApply() override;

  private:
    void Fill();
    void UpdateButtons();
    void Add();
    void TakeOut();
    void UseDefaults();

    std::unique_ptr<core::AppPortList> list_;
    QTreeWidget* tree_ = nullptr;
};
