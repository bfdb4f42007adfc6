#pragma once

#include "core/tcpseq/tcpseq_launch.h"
#include "ui/property_sheet.h"

class QComboBox;

namespace monitorsui {

// One page of the "Select IP Address" sheet: IP1 and IP2 of one IP version, each a sorted
// drop-down list of the collected addresses in which another address may be typed.
class CIpSelectPage : public ui::PropertyPage {
  public:
    CIpSelectPage(int dialogId, const QString& caption, int version, int ip1Control, int ip2Control,
                  size_t textLimit, core::IpSelectRequest& request);

    int version() const { return version_; }
    QComboBox* ip1() const { return ip1_; }
    QComboBox* ip2() const { return ip2_; }

  protected:
    void OnInitDialog() override;
    // Both texts must convert; else warning 1102 and the sheet stays on this page.
    bool OnApply() override;

  private:
    QComboBox* MakeAddressBox(int control);

    int version_;
    int ip1Control_;
    int ip2Control_;
    size_t textLimit_;
    core::IpSelectRequest& request_;
    QComboBox* ip1_ = nullptr;
    QComboBox* ip2_ = nullptr;
};

class CIp4Select : public CIpSelectPage {
  public:
    enum Control : int { IDC_IP1 = 1015, IDC_IP2 = 1016 };
    static constexpr int kDialogId = 153;
    explicit CIp4Select(core::IpSelectRequest& request);
};

class CIp6Select : public CIpSelectPage {
  public:
    enum Control : int { IDC_IP1 = 1016, IDC_IP2 = 1017 };
    static constexpr int kDialogId = 155;
    explicit CIp6Select(core::IpSelectRequest& request);
};

// The sheet: the IPv4 page when two IPv4 addresses were collected, then the IPv6 page when two
// IPv6 addresses were; the version chosen is that of the page active when it closes.
class CIpSelect : public ui::PropertySheet {
  public:
    explicit CIpSelect(core::IpSelectRequest& request, QWidget* owner = nullptr);

  protected:
    void done(int result) override;

  private:
    core::IpSelectRequest& request_;
};

// Shows the sheet until two different addresses are chosen (warning 1502 and a new sheet for
// the same one twice): 1, or 0 when cancelled.
int ChooseTcpSeqAddresses(core::IpSelectRequest& request, QWidget* owner = nullptr);

}  // namespace monitorsui
