#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "eventui/sendpack/pack_pages.h"
#include "eventui/sendpack/page_flow.h"

using namespace eventui::sendpack;

namespace {

struct Choice {
    int control;
    int value;
    const char* text;
};

constexpr Choice kNetworks[] = {
    {2007, PACK_NET_IPV4, "IPv4"}, {2050, PACK_NET_IPV6, "IPv6"}, {2011, PACK_NET_ARP, "ARP"}};
constexpr Choice kTransports[] = {{2052, PACK_TRANSPORT_NONE, "None"},
                                  {2053, PACK_TRANSPORT_TCP, "TCP"},
                                  {2054, PACK_TRANSPORT_UDP, "UDP"},
                                  {2057, PACK_TRANSPORT_ICMP, "ICMP (Echo Request)"}};

}  // namespace

CPackSelect::CPackSelect() : CPackPage(IDD_PACK_SELECT, "Packet Type") {}

void CPackSelect::OnInitDialog() {
    auto makeGroup = [this](const char* title, const auto& choices, QButtonGroup*& group) {
        auto* box = new QGroupBox(title, this);
        auto* column = new QVBoxLayout(box);
        group = new QButtonGroup(this);
        for (const Choice& choice : choices) {
            auto* button = new QRadioButton(choice.text, box);
            SetControlId(*button, choice.control);
            group->addButton(button, choice.value);
            column->addWidget(button);
        }
        column->addStretch(1);
        group->button(choices[0].value)->setChecked(true);
        return box;
    };
    auto* row = new QHBoxLayout(this);
    row->addWidget(makeGroup("Network", kNetworks, network_));
    row->addWidget(makeGroup("Transport", kTransports, transport_));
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
