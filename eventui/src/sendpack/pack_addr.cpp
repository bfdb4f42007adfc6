#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "eventui/sendpack/pack_pages.h"
#include "eventui/sendpack/page_flow.h"
#include "eventui/sendpack/send_params.h"
#include "eventui/sendpack/spack_sheet.h"
#include "filterui/controls/hex_byte_edit.h"
#include "filterui/controls/ip6_addr_edit.h"
#include "filterui/controls/ip_addr_ctrl.h"

using namespace eventui::sendpack;

namespace {

constexpr int kSourceMac = 2013;
constexpr int kDestinationMac = 2014;
constexpr int kSourceAddress = 2015;
constexpr int kDestinationAddress = 2012;
constexpr const char* kAddrTitle = "Source and Destination Address";

template <typename Control>
Control* Place(QWidget& page, int control) {
    auto* widget = new Control(&page);
    widget->setObjectName(QString::number(control));
    return widget;
}

// The MAC cells of both address pages; the source starts as the adapter's address.
void MakeMacCells(QWidget& page, const uint8_t* sourceMac, CHexByteEdit*& source,
                  CHexByteEdit*& destination, QVBoxLayout& column) {
    source = Place<CHexByteEdit>(page, kSourceMac);
    destination = Place<CHexByteEdit>(page, kDestinationMac);
    source->Init(kMacBytes);
    destination->Init(kMacBytes);
    source->SetBytes(sourceMac, kMacBytes);
    auto* box = new QGroupBox("MAC Address", &page);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel("Source", box), 0, 0);
    grid->addWidget(source, 0, 1);
    grid->addWidget(new QLabel("Destination", box), 1, 0);
    grid->addWidget(destination, 1, 1);
    column.addWidget(box);
}

void AddAddressBox(QWidget& page, QWidget* source, QWidget* destination, QVBoxLayout& column) {
    auto* box = new QGroupBox("IP Address", &page);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel("Source", box), 0, 0);
    grid->addWidget(source, 0, 1);
    grid->addWidget(new QLabel("Destination", box), 1, 0);
    grid->addWidget(destination, 1, 1);
    column.addWidget(box);
    column.addStretch(1);
}

bool MacsComplete(CHexByteEdit& source, CHexByteEdit& destination, uint8_t sourceOut[6],
                  uint8_t destinationOut[6]) {
    const bool sourceComplete = MacCellsComplete(source.GetBytes(sourceOut));
    const bool destinationComplete = MacCellsComplete(destination.GetBytes(destinationOut));
    return sourceComplete && destinationComplete;
}

}  // namespace

CPackAddr::CPackAddr() : CPackPage(IDD_PACK_ADDR, kAddrTitle) {}

void CPackAddr::OnInitDialog() {
    auto* column = new QVBoxLayout(this);
    MakeMacCells(*this, PackSheet()->sourceMac(), sourceMac_, destinationMac_, *column);
    source_ = Place<CIpAddressCtrl>(*this, kSourceAddress);
    destination_ = Place<CIpAddressCtrl>(*this, kDestinationAddress);
    AddAddressBox(*this, source_, destination_, *column);
}

bool CPackAddr::StorePage() {
    uint8_t sourceMac[kMacBytes];
    uint8_t destinationMac[kMacBytes];
    if (!MacsComplete(*sourceMac_, *destinationMac_, sourceMac, destinationMac) ||
        source_->IsBlank() || destination_->IsBlank())
        return false;
    SendPacketParams& params = Params();
    std::copy(std::begin(sourceMac), std::end(sourceMac), params.mac.sourceMac);
    std::copy(std::begin(destinationMac), std::end(destinationMac), params.mac.destinationMac);
    source_->GetAddress(params.ipv4.sourceAddress);
    destination_->GetAddress(params.ipv4.destinationAddress);
    return true;
}

CPackAddr6::CPackAddr6() : CPackPage(IDD_PACK_ADDR6, kAddrTitle) {}

void CPackAddr6::OnInitDialog() {
    auto* column = new QVBoxLayout(this);
    MakeMacCells(*this, PackSheet()->sourceMac(), sourceMac_, destinationMac_, *column);
    source_ = Place<CIp6AddrEdit>(*this, kSourceAddress);
    destination_ = Place<CIp6AddrEdit>(*this, kDestinationAddress);
    source_->Init();
    destination_->Init();
    AddAddressBox(*this, source_, destination_, *column);
}

bool CPackAddr6::StorePage() {
    uint8_t sourceMac[kMacBytes];
    uint8_t destinationMac[kMacBytes];
    if (!MacsComplete(*sourceMac_, *destinationMac_, sourceMac, destinationMac) ||
        source_->IsEmpty() || destination_->IsEmpty())
        return false;
    SendPacketParams& params = Params();
    std::copy(std::begin(sourceMac), std::end(sourceMac), params.mac.sourceMac);
    std::copy(std::begin(destinationMac), std::end(destinationMac), params.mac.destinationMac);
    source_->GetAddress(params.ipv6.sourceAddress);
    destination_->GetAddress(params.ipv6.destinationAddress);
    return true;
}
