#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "eventrules/sendpack/pack_controls.h"
#include "eventrules/sendpack/transport_rules.h"
#include "eventui/sendpack/pack_pages.h"
#include "eventui/sendpack/page_flow.h"
#include "filterui/controls/digit_edit.h"
#include "pack_text.h"
#include "ui/dialog_item.h"

using namespace eventui::sendpack;

namespace {

using packctl::transport::kDestinationPort;
using packctl::transport::kSourcePort;

struct FlagCheck {
    int control;
    const char* text;
};

constexpr FlagCheck kFlagChecks[] = {{packctl::tcp::kUrg, "URG"}, {packctl::tcp::kAck, "ACK"},
                                     {packctl::tcp::kPsh, "PSH"}, {packctl::tcp::kRst, "RST"},
                                     {packctl::tcp::kSyn, "SYN"}, {packctl::tcp::kFin, "FIN"}};

}  // namespace

CPackTcpIp::CPackTcpIp() : CPackPage(IDD_PACK_TCP, "TCP") {}

void CPackTcpIp::MakeControls() {
    sourcePort_ = MakeNumberEdit(kSourcePort, 5, false, {});
    destinationPort_ = MakeNumberEdit(kDestinationPort, 5, false, {});
    sequence_ = MakeNumberEdit(packctl::tcp::kSequence, 8, true, {});
    acknowledgment_ = MakeNumberEdit(packctl::tcp::kAcknowledgment, 8, true, {});
    dataOffset_ = MakeNumberEdit(packctl::tcp::kDataOffset, 2, false, {});
    window_ = MakeNumberEdit(packctl::tcp::kWindow, 5, false, {});
    urgent_ = MakeNumberEdit(packctl::tcp::kUrgent, 4, true, {});

    flagsText_ = new QLineEdit(this);
    ui::SetControlId(*flagsText_, packctl::tcp::kFlagsText);
    flagsText_->setReadOnly(true);
    SetText(flagsText_, TcpFlagsText(flags_));
    auto* checks = new QHBoxLayout;
    checks->addWidget(flagsText_);
    for (const FlagCheck& flag : kFlagChecks) {
        auto* check = new QCheckBox(flag.text, this);
        ui::SetControlId(*check, flag.control);
        connect(check, &QCheckBox::clicked, this,
                [this, control = flag.control] { FlagToggled(control); });
        checks->addWidget(check);
    }

    auto* grid = new QGridLayout(this);
    AddRow(*grid, "Source Port", sourcePort_);
    AddRow(*grid, "Destination Port", destinationPort_);
    AddRow(*grid, "Sequence No", sequence_, "(hex)");
    AddRow(*grid, "Ack No", acknowledgment_, "(hex)");
    AddRow(*grid, "Data Offset", dataOffset_, "bytes");
    const int flagsRow = grid->rowCount();
    grid->addWidget(new QLabel("Flags", this), flagsRow, 0);
    grid->addLayout(checks, flagsRow, 1, 1, 2);
    AddRow(*grid, "Window", window_);
    AddRow(*grid, "Urgent Pointer", urgent_, "(hex)");
    grid->setRowStretch(grid->rowCount(), 1);
}

void CPackTcpIp::OnInitDialog() {
    random_ = PackRandom::FromClock();
    const TcpTexts texts = InitialTcpTexts(random_);
    SetText(sourcePort_, texts.sourcePort);
    SetText(destinationPort_, texts.destinationPort);
    SetText(sequence_, texts.sequenceNumber);
    SetText(acknowledgment_, texts.acknowledgmentNumber);
    SetText(dataOffset_, texts.dataOffset);
    SetText(window_, texts.window);
    SetText(urgent_, texts.urgentPointer);
}

void CPackTcpIp::FlagToggled(int control) {
    flags_ ^= TcpFlagOfCheckBox(control);
    SetText(flagsText_, TcpFlagsText(flags_));
}

PageCheck CPackTcpIp::StorePage() {
    const TcpTexts texts{TextOf(sourcePort_),     TextOf(destinationPort_), TextOf(sequence_),
                         TextOf(acknowledgment_), TextOf(dataOffset_),      TextOf(window_),
                         TextOf(urgent_)};
    return StoreTcpTexts(texts, flags_, Params().tcp);
}

CPackUdpIp::CPackUdpIp() : CPackPage(IDD_PACK_UDP, "UDP") {}

void CPackUdpIp::MakeControls() {
    sourcePort_ = MakeNumberEdit(kSourcePort, 5, false, {});
    destinationPort_ = MakeNumberEdit(kDestinationPort, 5, false, {});
    dataSize_ = MakeNumberEdit(packctl::udp::kDataSize, 4, false, {});

    auto* grid = new QGridLayout(this);
    AddRow(*grid, "Source Port", sourcePort_);
    AddRow(*grid, "Destination Port", destinationPort_);
    AddRow(*grid, "Data Size", dataSize_, "bytes");
    grid->setRowStretch(grid->rowCount(), 1);
}

void CPackUdpIp::OnInitDialog() {
    const UdpTexts texts = InitialUdpTexts(Params());
    SetText(sourcePort_, texts.sourcePort);
    SetText(destinationPort_, texts.destinationPort);
    SetText(dataSize_, texts.dataSize);
}

PageCheck CPackUdpIp::StorePage() {
    const UdpTexts texts{TextOf(sourcePort_), TextOf(destinationPort_), TextOf(dataSize_)};
    return StoreUdpTexts(texts, Params());
}

CPackIcmp::CPackIcmp() : CPackPage(IDD_PACK_ICMP, "ICMP (Echo Request)") {}

void CPackIcmp::MakeControls() {
    type_ = MakeFixedText({});
    identifier_ = MakeNumberEdit(packctl::icmp::kIdentifier, 4, true, {});
    sequence_ = MakeNumberEdit(packctl::icmp::kSequence, 4, true, {});

    auto* grid = new QGridLayout(this);
    AddRow(*grid, "Type", type_);
    AddRow(*grid, "Code", MakeFixedText("0"));
    AddRow(*grid, "ID", identifier_, "(hex)");
    AddRow(*grid, "Sequence", sequence_, "(hex)");
    grid->setRowStretch(grid->rowCount(), 1);
}

void CPackIcmp::OnInitDialog() {
    const IcmpTexts texts = InitialIcmpTexts();
    SetText(identifier_, texts.identifier);
    SetText(sequence_, texts.sequenceNumber);
}

// The kind may have changed since the page was made.
void CPackIcmp::EnterPage() {
    type_->setText(QString::number(EchoRequestType(Params().kind)));
}

PageCheck CPackIcmp::StorePage() {
    const IcmpTexts texts{TextOf(identifier_), TextOf(sequence_)};
    return StoreIcmpTexts(texts, Params().kind, Params().icmp);
}
