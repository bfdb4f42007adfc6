#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>

#include "eventui/sendpack/pack_pages.h"
#include "eventui/sendpack/page_flow.h"
#include "radio_box.h"

using namespace eventui::sendpack;

namespace {

constexpr RadioChoice kNetworks[] = {
    {2007, PACK_NET_IPV4, "IPv4"}, {2050, PACK_NET_IPV6, "IPv6"}, {2011, PACK_NET_ARP, "ARP"}};
constexpr RadioChoice kTransports[] = {{2052, PACK_TRANSPORT_NONE, "None"},
                                       {2053, PACK_TRANSPORT_TCP, "TCP"},
                                       {2054, PACK_TRANSPORT_UDP, "UDP"},
                                       {2057, PACK_TRANSPORT_ICMP, "ICMP (Echo Request)"}};

}  // namespace

CPackSelect::CPackSelect() : CPackPage(IDD_PACK_SELECT, "Packet Type") {}

void CPackSelect::OnInitDialog() {
    auto* row = new QHBoxLayout(this);
    row->addWidget(MakeRadioBox(*this, "Network", kNetworks, network_, true));
    row->addWidget(MakeRadioBox(*this, "Transport", kTransports, transport_, true));
    connect(network_, &QButtonGroup::idClicked, this, [this] { NetworkChosen(); });
}

int CPackSelect::network() const {
    return network_ ? network_->checkedId() : PACK_NET_IPV4;
}

int CPackSelect::transport() const {
    return transport_ ? transport_->checkedId() : PACK_TRANSPORT_NONE;
}

void CPackSelect::NetworkChosen() {
    const bool choosable = TransportChoosable(network());
    for (QAbstractButton* button : transport_->buttons())
        button->setEnabled(choosable);
}

bool CPackSelect::StorePage() {
    Params().kind = PacketKindOf(network(), transport());
    return true;
}
