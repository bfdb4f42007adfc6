#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>

#include "eventrules/sendpack/pack_controls.h"
#include "eventui/sendpack/pack_pages.h"
#include "eventui/sendpack/page_flow.h"
#include "radio_box.h"

using namespace eventui::sendpack;

namespace {

using namespace packctl::select;

constexpr RadioChoice kNetworks[] = {
    {kIpv4, PACK_NET_IPV4, "IPv4"}, {kIpv6, PACK_NET_IPV6, "IPv6"}, {kArp, PACK_NET_ARP, "ARP"}};
constexpr RadioChoice kTransports[] = {{kNoTransport, PACK_TRANSPORT_NONE, "None"},
                                       {kTcp, PACK_TRANSPORT_TCP, "TCP"},
                                       {kUdp, PACK_TRANSPORT_UDP, "UDP"},
                                       {kIcmp, PACK_TRANSPORT_ICMP, "ICMP (Echo Request)"}};

}  // namespace

CPackSelect::CPackSelect() : CPackPage(IDD_PACK_SELECT, "Packet Type") {}

void CPackSelect::MakeControls() {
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

PageCheck CPackSelect::StorePage() {
    Params().kind = PacketKindOf(network(), transport());
    return {};
}
