#include "eventui/sendpack/spack_sheet.h"

#include <cstring>

#include "eventrules/sendpack/send_params.h"
#include "eventui/sendpack/pack_pages.h"

CSpackSheet::CSpackSheet(const uint8_t sourceMac[6], QWidget* owner)
    : PropertySheet(QString(), owner), params_(eventui::sendpack::InitialSendParams(sourceMac)) {
    std::memcpy(sourceMac_, params_.mac.sourceMac, sizeof sourceMac_);
    SetWizardMode();
    // The sheet owns each page from here on, so whatever was made is freed with it.
    AddPage(new CPackSelect);
    AddPage(new CPackAddr);
    AddPage(new CPackAddr6);
    AddPage(new CPackIpv4);
    AddPage(new CPackIpv6);
    AddPage(new CPackTcpIp);
    AddPage(new CPackUdpIp);
    AddPage(new CPackIcmp);
    AddPage(new CPackArp);
}

CSpackSheet::~CSpackSheet() = default;
