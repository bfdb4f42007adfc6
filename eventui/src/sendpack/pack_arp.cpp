#include <QGridLayout>
#include <QLabel>

#include "eventrules/sendpack/pack_controls.h"
#include "eventrules/sendpack/send_params.h"
#include "eventui/sendpack/pack_pages.h"
#include "eventui/sendpack/page_flow.h"
#include "eventui/sendpack/spack_sheet.h"
#include "filterui/controls/hex_byte_edit.h"
#include "filterui/controls/ip_addr_ctrl.h"
#include "ui/dialog_item.h"

using namespace eventui::sendpack;

CPackArp::CPackArp() : CPackPage(IDD_PACK_ARP, "ARP") {}

void CPackArp::MakeControls() {
    senderMac_ = new CHexByteEdit(this);
    ui::SetControlId(*senderMac_, packctl::addr::kSourceMac);
    senderMac_->Init(kMacBytes);
    auto* targetMac = new CHexByteEdit(this);
    targetMac->Init(kMacBytes);
    const uint8_t zeroMac[kMacBytes] = {};
    targetMac->SetBytes(zeroMac, kMacBytes);
    targetMac->setEnabled(false);
    sender_ = new CIpAddressCtrl(this);
    ui::SetControlId(*sender_, packctl::addr::kSourceAddress);
    target_ = new CIpAddressCtrl(this);
    ui::SetControlId(*target_, packctl::addr::kDestinationAddress);

    auto* grid = new QGridLayout(this);
    AddRow(*grid, "Hardware Type", MakeFixedText("1"), "( Ethernet )");
    AddRow(*grid, "Protocol Type", MakeFixedText("0800"), "( IP )");
    AddRow(*grid, "Hardware Address Length", MakeFixedText("6"), "bytes");
    AddRow(*grid, "Protocol Address Length", MakeFixedText("4"), "bytes");
    AddRow(*grid, "Operation", MakeFixedText("1"), "( ARP Request )");
    AddRow(*grid, "Sender Hardware Address", senderMac_);
    AddRow(*grid, "Sender Protocol Address", sender_);
    AddRow(*grid, "Target Hardware Address", targetMac);
    AddRow(*grid, "Target Protocol Address", target_);
    grid->setRowStretch(grid->rowCount(), 1);
}

void CPackArp::OnInitDialog() {
    senderMac_->SetBytes(PackSheet()->sourceMac(), kMacBytes);
}

// A blank address control gives 0.0.0.0.
PageCheck CPackArp::StorePage() {
    uint8_t senderMac[kMacBytes];
    if (!MacCellsComplete(senderMac_->GetBytes(senderMac)))
        return {packctl::addr::kSourceMac};
    uint8_t sender[4];
    uint8_t target[4];
    sender_->GetAddress(sender);
    target_->GetAddress(target);
    StoreArpRequest(senderMac, sender, target, Params().arp);
    return {};
}
