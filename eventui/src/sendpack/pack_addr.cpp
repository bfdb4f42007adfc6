#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "eventrules/sendpack/pack_controls.h"
#include "eventrules/sendpack/send_params.h"
#include "eventui/sendpack/pack_pages.h"
#include "eventui/sendpack/page_flow.h"
#include "eventui/sendpack/spack_sheet.h"
#include "filterui/controls/hex_byte_edit.h"
#include "filterui/controls/ip6_addr_edit.h"
#include "filterui/controls/ip_addr_ctrl.h"
#include "ui/dialog_item.h"

using namespace eventui::sendpack;

namespace {

using namespace packctl::addr;
constexpr const char* kAddrTitle = "Source and Destination Address";

template <typename Control>
Control* Place(QWidget& page, int control) {
    auto* widget = new Control(&page);
    ui::SetControlId(*widget, control);
    return widget;
}

// A group of a Source and a Destination cell, one above the other.
void AddPairBox(QWidget& page, const char* title, QWidget* source, QWidget* destination,
                QVBoxLayout& column) {
    auto* box = new QGroupBox(title, &page);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel("Source", box), 0, 0);
    grid->addWidget(source, 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel("Destination", box), 1, 0);
    grid->addWidget(destination, 1, 1, Qt::AlignLeft);
    // The cells keep the width of what they hold; the rest of the row stays empty.
    grid->setColumnStretch(2, 1);
    column.addWidget(box);
}

// Both address pages: the MAC cells, then the address cells of the page's family.
template <typename AddressControl>
void MakeAddressPage(QWidget& page, CHexByteEdit*& macSource, CHexByteEdit*& macDestination,
                     AddressControl*& source, AddressControl*& destination) {
    auto* column = new QVBoxLayout(&page);
    macSource = Place<CHexByteEdit>(page, kSourceMac);
    macDestination = Place<CHexByteEdit>(page, kDestinationMac);
    macSource->Init(kMacBytes);
    macDestination->Init(kMacBytes);
    AddPairBox(page, "MAC Address", macSource, macDestination, *column);
    source = Place<AddressControl>(page, kSourceAddress);
    destination = Place<AddressControl>(page, kDestinationAddress);
    if constexpr (requires { source->Init(); }) {
        source->Init();
        destination->Init();
    }
    AddPairBox(page, "IP Address", source, destination, *column);
    column->addStretch(1);
}

bool Unset(const CIpAddressCtrl& address) {
    return address.IsBlank();
}

bool Unset(const CIp6AddrEdit& address) {
    return address.IsEmpty() != 0;
}

// Next on both address pages: six bytes in each MAC cell and neither address left unset; then
// the MACs and both addresses are stored.
template <typename AddressControl, size_t N>
PageCheck StoreAddressPage(CHexByteEdit& macSource, CHexByteEdit& macDestination,
                           AddressControl& source, AddressControl& destination, SendMacParams& mac,
                           uint8_t (&sourceOut)[N], uint8_t (&destinationOut)[N]) {
    uint8_t sourceMac[kMacBytes];
    uint8_t destinationMac[kMacBytes];
    const bool sourceComplete = MacCellsComplete(macSource.GetBytes(sourceMac));
    const bool destinationComplete = MacCellsComplete(macDestination.GetBytes(destinationMac));
    const PageCheck check = FirstRefused({{sourceComplete, kSourceMac},
                                          {destinationComplete, kDestinationMac},
                                          {!Unset(source), kSourceAddress},
                                          {!Unset(destination), kDestinationAddress}});
    if (!check)
        return check;
    std::copy(std::begin(sourceMac), std::end(sourceMac), mac.sourceMac);
    std::copy(std::begin(destinationMac), std::end(destinationMac), mac.destinationMac);
    source.GetAddress(sourceOut);
    destination.GetAddress(destinationOut);
    return check;
}

}  // namespace

CPackAddr::CPackAddr() : CPackPage(IDD_PACK_ADDR, kAddrTitle) {}

void CPackAddr::MakeControls() {
    MakeAddressPage(*this, sourceMac_, destinationMac_, source_, destination_);
}

// The source starts as the adapter's address.
void CPackAddr::OnInitDialog() {
    sourceMac_->SetBytes(PackSheet()->sourceMac(), kMacBytes);
}

PageCheck CPackAddr::StorePage() {
    SendPacketParams& params = Params();
    return StoreAddressPage(*sourceMac_, *destinationMac_, *source_, *destination_, params.mac,
                            params.ipv4.sourceAddress, params.ipv4.destinationAddress);
}

CPackAddr6::CPackAddr6() : CPackPage(IDD_PACK_ADDR6, kAddrTitle) {}

void CPackAddr6::MakeControls() {
    MakeAddressPage(*this, sourceMac_, destinationMac_, source_, destination_);
}

// The source starts as the adapter's address.
void CPackAddr6::OnInitDialog() {
    sourceMac_->SetBytes(PackSheet()->sourceMac(), kMacBytes);
}

PageCheck CPackAddr6::StorePage() {
    SendPacketParams& params = Params();
    return StoreAddressPage(*sourceMac_, *destinationMac_, *source_, *destination_, params.mac,
                            params.ipv6.sourceAddress, params.ipv6.destinationAddress);
}
