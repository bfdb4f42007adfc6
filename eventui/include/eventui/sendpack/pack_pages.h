#pragma once

#include <QString>
#include <cstdint>

#include "eventrules/sendpack/number_text.h"
#include "eventui/sendpack/pack_page.h"
#include "tw/export.h"

class CDigitEdit;
class CHexByteEdit;
class CIp6AddrEdit;
class CIpAddressCtrl;
class QButtonGroup;
class QLabel;
class QLineEdit;

// The nine pages of the packet generator, in the sheet's order. Each page makes its controls
// before the wizard is first shown, names them by their numbers, and gives them their values
// the first time it is shown.

// Network and transport of the frame.
class TW_API CPackSelect : public CPackPage {
  public:
    CPackSelect();
    // The buttons' choice (PackNetwork, PackTransport).
    int network() const;
    int transport() const;

  protected:
    void MakeControls() override;
    eventui::sendpack::PageCheck StorePage() override;

  private:
    void NetworkChosen();

    QButtonGroup* network_ = nullptr;
    QButtonGroup* transport_ = nullptr;
};

// Source and destination MAC and IPv4 addresses.
class TW_API CPackAddr : public CPackPage {
  public:
    CPackAddr();

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    eventui::sendpack::PageCheck StorePage() override;

  private:
    CHexByteEdit* sourceMac_ = nullptr;
    CHexByteEdit* destinationMac_ = nullptr;
    CIpAddressCtrl* source_ = nullptr;
    CIpAddressCtrl* destination_ = nullptr;
};

// Source and destination MAC and IPv6 addresses.
class TW_API CPackAddr6 : public CPackPage {
  public:
    CPackAddr6();

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    eventui::sendpack::PageCheck StorePage() override;

  private:
    CHexByteEdit* sourceMac_ = nullptr;
    CHexByteEdit* destinationMac_ = nullptr;
    CIp6AddrEdit* source_ = nullptr;
    CIp6AddrEdit* destination_ = nullptr;
};

class TW_API CPackIpv4 : public CPackPage {
  public:
    CPackIpv4();

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    void EnterPage() override;
    eventui::sendpack::PageCheck StorePage() override;

  private:
    void TosChosen(int choice);
    void FlagsChosen(bool dontFragment);

    eventui::sendpack::PackRandom random_{0};
    CDigitEdit* tos_ = nullptr;
    CDigitEdit* totalSize_ = nullptr;
    CDigitEdit* identification_ = nullptr;
    CDigitEdit* flags_ = nullptr;
    CDigitEdit* ttl_ = nullptr;
    CDigitEdit* protocol_ = nullptr;
};

class TW_API CPackIpv6 : public CPackPage {
  public:
    CPackIpv6();

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    void EnterPage() override;
    eventui::sendpack::PageCheck StorePage() override;

  private:
    CDigitEdit* trafficClass_ = nullptr;
    CDigitEdit* flowLabel_ = nullptr;
    CDigitEdit* payloadLength_ = nullptr;
    CDigitEdit* nextHeader_ = nullptr;
    CDigitEdit* hopLimit_ = nullptr;
};

class TW_API CPackTcpIp : public CPackPage {
  public:
    CPackTcpIp();
    uint8_t flags() const { return flags_; }

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    eventui::sendpack::PageCheck StorePage() override;

  private:
    void FlagToggled(int control);

    eventui::sendpack::PackRandom random_{0};
    uint8_t flags_ = 0;
    CDigitEdit* sourcePort_ = nullptr;
    CDigitEdit* destinationPort_ = nullptr;
    CDigitEdit* sequence_ = nullptr;
    CDigitEdit* acknowledgment_ = nullptr;
    CDigitEdit* dataOffset_ = nullptr;
    QLineEdit* flagsText_ = nullptr;
    CDigitEdit* window_ = nullptr;
    CDigitEdit* urgent_ = nullptr;
};

class TW_API CPackUdpIp : public CPackPage {
  public:
    CPackUdpIp();

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    eventui::sendpack::PageCheck StorePage() override;

  private:
    CDigitEdit* sourcePort_ = nullptr;
    CDigitEdit* destinationPort_ = nullptr;
    CDigitEdit* dataSize_ = nullptr;
};

class TW_API CPackIcmp : public CPackPage {
  public:
    CPackIcmp();

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    void EnterPage() override;
    eventui::sendpack::PageCheck StorePage() override;

  private:
    QLabel* type_ = nullptr;
    CDigitEdit* identifier_ = nullptr;
    CDigitEdit* sequence_ = nullptr;
};

class TW_API CPackArp : public CPackPage {
  public:
    CPackArp();

  protected:
    void MakeControls() override;
    void OnInitDialog() override;
    eventui::sendpack::PageCheck StorePage() override;

  private:
    CHexByteEdit* senderMac_ = nullptr;
    CIpAddressCtrl* sender_ = nullptr;
    CIpAddressCtrl* target_ = nullptr;
};
