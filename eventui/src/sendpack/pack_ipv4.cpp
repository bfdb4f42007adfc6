#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "eventrules/sendpack/ip_rules.h"
#include "eventrules/sendpack/pack_controls.h"
#include "eventui/sendpack/pack_pages.h"
#include "eventui/sendpack/page_flow.h"
#include "filterui/controls/digit_edit.h"
#include "pack_text.h"
#include "radio_box.h"

using namespace eventui::sendpack;

namespace {

using namespace packctl::ipv4;

constexpr RadioChoice kTosRadios[] = {{kTosNormal, TOS_NORMAL, "Normal"},
                                      {kTosDelay, TOS_DELAY, "Delay"},
                                      {kTosThroughput, TOS_THROUGHPUT, "Throughput"},
                                      {kTosReliability, TOS_RELIABILITY, "Reliability"},
                                      {kTosCost, TOS_COST, "Cost"}};
constexpr RadioChoice kFlagRadios[] = {{kDontFragment, 1, "Don't Fragment"},
                                       {kFragment, 0, "Fragment"}};

}  // namespace

CPackIpv4::CPackIpv4() : CPackPage(IDD_PACK_IPV4, "IPv4 Packet") {}

void CPackIpv4::MakeControls() {
    tos_ = MakeNumberEdit(kTos, 2, true, {});
    totalSize_ = MakeNumberEdit(kTotalSize, 4, false, {});
    identification_ = MakeNumberEdit(kIdentification, 4, true, {});
    flags_ = MakeNumberEdit(kFlags, 1, true, {});
    ttl_ = MakeNumberEdit(kTtl, 3, false, {});
    // Three characters, so that 254 and every other protocol number can be shown and typed.
    protocol_ = MakeNumberEdit(kProtocol, 3, false, {});

    auto* grid = new QGridLayout;
    AddRow(*grid, "Version", MakeFixedText("4"));
    AddRow(*grid, "Header Size", MakeFixedText("20"), "bytes");
    AddRow(*grid, "TOS", tos_, "(hex)");
    AddRow(*grid, "Total Size (46-1500)", totalSize_, "bytes");
    AddRow(*grid, "Identification", identification_, "(hex)");
    AddRow(*grid, "Flags", flags_, "(hex)");
    AddRow(*grid, "Fragment Offset", MakeFixedText("0"));
    AddRow(*grid, "TTL", ttl_);
    AddRow(*grid, "Protocol", protocol_);

    QButtonGroup* tosGroup = nullptr;
    QButtonGroup* flagGroup = nullptr;
    auto* radios = new QVBoxLayout;
    radios->addWidget(MakeRadioBox(*this, "TOS", kTosRadios, tosGroup, false));
    radios->addWidget(MakeRadioBox(*this, "Flags", kFlagRadios, flagGroup, false));
    radios->addStretch(1);
    connect(tosGroup, &QButtonGroup::idClicked, this, [this](int id) { TosChosen(id); });
    connect(flagGroup, &QButtonGroup::idClicked, this, [this](int id) { FlagsChosen(id == 1); });

    auto* row = new QHBoxLayout(this);
    row->addLayout(grid, 1);
    row->addLayout(radios);
}

void CPackIpv4::OnInitDialog() {
    random_ = PackRandom::FromClock();
    const Ipv4Texts texts = InitialIpv4Texts(Params(), random_);
    SetText(tos_, texts.typeOfService);
    SetText(totalSize_, texts.totalSize);
    SetText(identification_, texts.identification);
    SetText(flags_, texts.flags);
    SetText(ttl_, texts.ttl);
    SetText(protocol_, texts.protocol);
}

// The boxes that follow the earlier pages are set on entering, never while the user types.
void CPackIpv4::EnterPage() {
    Ipv4Texts texts;
    EnterIpv4Texts(Params(), texts);
    SetText(totalSize_, texts.totalSize);
    SetText(protocol_, texts.protocol);
}

void CPackIpv4::TosChosen(int choice) {
    SetText(tos_, TosTextFor(TextOf(tos_), choice));
}

void CPackIpv4::FlagsChosen(bool dontFragment) {
    SetText(flags_, FlagsTextFor(TextOf(flags_), dontFragment));
}

PageCheck CPackIpv4::StorePage() {
    const Ipv4Texts texts{TextOf(tos_),   TextOf(totalSize_), TextOf(identification_),
                          TextOf(flags_), TextOf(ttl_),       TextOf(protocol_)};
    return StoreIpv4Texts(texts, Params().ipv4);
}

CPackIpv6::CPackIpv6() : CPackPage(IDD_PACK_IPV6, "IPv6 Packet") {}

void CPackIpv6::MakeControls() {
    trafficClass_ = MakeNumberEdit(packctl::ipv6::kTrafficClass, 3, false, {});
    flowLabel_ = MakeNumberEdit(packctl::ipv6::kFlowLabel, 5, true, {});
    payloadLength_ = MakeNumberEdit(packctl::ipv6::kPayloadLength, 4, false, {});
    nextHeader_ = MakeNumberEdit(packctl::ipv6::kNextHeader, 3, false, {});
    hopLimit_ = MakeNumberEdit(packctl::ipv6::kHopLimit, 3, false, {});

    auto* grid = new QGridLayout(this);
    AddRow(*grid, "Version", MakeFixedText("6"));
    AddRow(*grid, "Traffic Class", trafficClass_);
    AddRow(*grid, "Flow Label", flowLabel_, "(hex)");
    AddRow(*grid, "Payload Length", payloadLength_, "bytes");
    AddRow(*grid, "Next Header", nextHeader_);
    AddRow(*grid, "Hop Limit", hopLimit_);
    grid->setRowStretch(grid->rowCount(), 1);
}

void CPackIpv6::OnInitDialog() {
    const Ipv6Texts texts = InitialIpv6Texts(Params());
    SetText(trafficClass_, texts.trafficClass);
    SetText(flowLabel_, texts.flowLabel);
    SetText(payloadLength_, texts.payloadLength);
    SetText(nextHeader_, texts.nextHeader);
    SetText(hopLimit_, texts.hopLimit);
}

void CPackIpv6::EnterPage() {
    Ipv6Texts texts;
    EnterIpv6Texts(Params(), texts);
    SetText(payloadLength_, texts.payloadLength);
    SetText(nextHeader_, texts.nextHeader);
}

PageCheck CPackIpv6::StorePage() {
    const Ipv6Texts texts{TextOf(trafficClass_), TextOf(flowLabel_), TextOf(payloadLength_),
                          TextOf(nextHeader_), TextOf(hopLimit_)};
    return StoreIpv6Texts(texts, Params().ipv6);
}
