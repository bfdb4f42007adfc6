#include <array>

#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "core/names.h"
#include "dispatch/decoders.h"
#include "netbios/name_service_lines.h"
#include "udpapps/dns_name.h"

namespace protodec {
namespace {

constexpr const Style& kStyle = kDnsStyle;
constexpr size_t kHeaderLength = 12;
constexpr size_t kLongestDumpedMessage = 11;
constexpr size_t kFixedFields = 10;  // type, class, TTL, RDLENGTH
constexpr size_t kSoaNumbers = 5;

constexpr WordNameEntry kTypeNames[] = {
    {1, "A"},       {2, "NS"},      {3, "MD"},  {4, "NF"},      {5, "CNAME"}, {6, "SOA"},
    {7, "MB"},      {8, "MG"},      {9, "MR"},  {10, "NULL"},   {11, "WKS"},  {12, "PTR"},
    {13, "HINFO"},  {14, "MINFO"},  {15, "MX"}, {16, "TXT"},    {28, "AAAA"}, {252, "AXFR"},
    {253, "MAILB"}, {254, "MAILA"}, {255, "*"}, {0, "Unknown"},
};

struct Section {
    const char* heading;
    size_t countAt;
};

constexpr std::array<Section, 3> kRecordSections = {{
    {"--- Answer Section %u -----------------------", 6},
    {"--- Authority Records Section %u ------------", 8},
    {"--- Additional Records Section %u -----------", 10},
}};

constexpr std::array<const char*, kSoaNumbers> kSoaFormats = {
    "[SERIAL] %u", "[REFRESH] %u sec", "[RETRY] %u sec", "[EXPIRE] %u sec", "[MINIMUM] %u sec",
};

const char* typeName(uint16_t type) {
    return type == 0 ? "Unknown" : LookupName(kTypeNames, type, uint16_t{0});
}

void typeLine(DecodeUnit& dns, ByteRange range, uint16_t type) {
    dns.line(kStyle.field(range), "[TYPE] %u (%s)", type, typeName(type));
}

// The message's unit, and the positions of its parts.
class Message {
  public:
    explicit Message(DecodeUnit& dns) : dns_(dns) {}

    DecodeUnit& unit() { return dns_; }
    DecodeContext& ctx() { return dns_.ctx(); }
    size_t positionOf(const tw::FrameView& part) const {
        return static_cast<size_t>(part.data() - dns_.data().data());
    }
    // The name at the start of `part`, its own bytes inside `part`.
    void readName(const tw::FrameView& part, DomainName& name) const {
        const size_t at = positionOf(part);
        ReadDomainName(dns_.data(), at, at + part.size(), name);
    }
    void nameLines(const char* label, const DomainName& name, ByteRange range) {
        dns_.use([&] { AddDomainNameLines(ctx(), kStyle.field(range), label, name); });
    }
    // Name lines of the name at the start of `part`.
    void readNameLines(const tw::FrameView& part, const char* label, ByteRange range) {
        DomainName name;
        readName(part, name);
        nameLines(label, name, range);
    }

  private:
    DecodeUnit& dns_;
};

void headerLines(DecodeUnit& dns) {
    DecodeContext& ctx = dns.ctx();
    dns.use([&] { AddIdLine(ctx, kStyle.field(dns.at(0, 1)), dns.be16(0)); });
    dns.use([&] { AddNameServiceFlagLines(ctx, kStyle.field(dns.at(2, 3)), dns.be16(2), false); });
    dns.use([&] {
        AddCountsLine(ctx, kStyle.field(dns.at(4, 11)), dns.be16(4), dns.be16(6), dns.be16(8),
                      dns.be16(10));
    });
}

void questionOutput(Message& message, tw::FrameView& rest, unsigned number) {
    DecodeUnit& dns = message.unit();
    DecodeContext& ctx = message.ctx();
    DomainName name;
    message.readName(rest, name);
    const auto n = static_cast<int64_t>(name.length);
    dns.line(kStyle.field(ctx.rangeOf(rest.sub(0, name.length + 4))),
             "--- Question section %u ---------------------", number);
    message.nameLines("[QNAME] ", name, ctx.at(0, n - 1));
    if (const auto type = rest.be16(name.length))
        typeLine(dns, ctx.at(n, n + 1), *type);
    if (const auto recordClass = rest.be16(name.length + 2))
        dns.use([&] { AddClassLine(ctx, kStyle.field(ctx.at(n + 2, n + 3)), *recordClass); });
    rest = ctx.handOver(rest, name.length + 4);
}

void soaLines(Message& message, const tw::FrameView& rdata) {
    DecodeContext& ctx = message.ctx();
    DomainName name;
    const tw::FrameView mname = rdata;
    message.readName(mname, name);
    message.nameLines("[MName] ", name, ctx.rangeOf(mname.sub(0, name.length)));
    const tw::FrameView rname = rdata.from(name.length);
    message.readName(rname, name);
    message.nameLines("[RName] ", name, ctx.rangeOf(rname.sub(0, name.length)));
    const tw::FrameView numbers = rname.from(name.length);
    for (size_t i = 0; i < kSoaNumbers && !message.unit().failed(); ++i) {
        const auto value = numbers.be32(4 * i);
        if (!value)
            return;
        message.unit().line(kStyle.field(ctx.rangeOf(numbers.sub(4 * i, 4))), kSoaFormats[i],
                            *value);
    }
}

// The record's data by type; `rdata` is all there.
void rdataLines(Message& message, uint16_t type, const tw::FrameView& rdata) {
    DecodeUnit& dns = message.unit();
    DecodeContext& ctx = message.ctx();
    const ByteRange whole = ctx.rangeOf(rdata);
    switch (type) {
        case 1:
            dns.use(
                [&] { AddIpAddressLine(ctx, kStyle.field(ctx.rangeOf(rdata.sub(0, 4))), rdata); });
            break;
        case 2:
            message.readNameLines(rdata, "[NS] ", whole);
            break;
        case 5:
            message.readNameLines(rdata, "[CNAME] ", whole);
            break;
        case 12:
            message.readNameLines(rdata, "[PTR] ", whole);
            break;
        case 6:
            soaLines(message, rdata);
            break;
        case 15: {
            const auto preference = rdata.be16(0);
            if (!preference)
                break;
            const tw::FrameView exchange = rdata.from(2);
            dns.line(kStyle.field(ctx.rangeOf(rdata.sub(0, 2))), "[PREFERENCE] %u", *preference);
            if (!exchange.empty())
                message.readNameLines(exchange, "[EXCHANGE] ", ctx.rangeOf(exchange));
            break;
        }
        case 28:
            dns.use([&] {
                AddIp6AddressLine(ctx, kStyle.field(ctx.rangeOf(rdata.sub(0, 16))), rdata);
            });
            break;
        default:
            dns.line(kStyle.field(whole), "[RESOURCE]");
            dns.use([&] { AddHexLines(ctx, rdata, kStyle.detail(kNoRange)); });
            break;
    }
}

// The record at the start of `record`, as far as its fields are there.
void recordLines(Message& message, const tw::FrameView& record, const DomainName& name) {
    DecodeUnit& dns = message.unit();
    DecodeContext& ctx = message.ctx();
    const size_t n = name.length;
    const auto n64 = static_cast<int64_t>(n);
    message.nameLines("[NAME] ", name, ctx.at(0, n64 - 1));
    const auto type = record.be16(n);
    if (!type)
        return;
    typeLine(dns, ctx.at(n64, n64 + 1), *type);
    const auto recordClass = record.be16(n + 2);
    if (!recordClass)
        return;
    dns.use([&] { AddClassLine(ctx, kStyle.field(ctx.at(n64 + 2, n64 + 3)), *recordClass); });
    const auto ttl = record.be32(n + 4);
    if (!ttl)
        return;
    dns.line(kStyle.field(ctx.at(n64 + 4, n64 + 7)), "[TTL] %u sec", *ttl);
    const auto rdlength = record.be16(n + 8);
    if (!rdlength)
        return;
    dns.use([&] { AddDataLengthLine(ctx, kStyle.field(ctx.at(n64 + 8, n64 + 9)), *rdlength); });
    if (record.has(n + kFixedFields, *rdlength))
        rdataLines(message, *type, record.sub(n + kFixedFields, *rdlength));
}

// The record length a record's fields give: its name, the fixed fields and RDLENGTH.
size_t recordLength(const tw::FrameView& rest, const DomainName& name) {
    const auto rdlength = rest.be16(name.length + 8);
    return name.length + kFixedFields + (rdlength ? *rdlength : 0);
}

}  // namespace

void DnsOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() <= kLongestDumpedMessage) {
        AddDataDump(ctx, data);
        return;
    }
    DecodeUnit dns(ctx, data);
    dns.separator();
    ctx.markInnermost();
    dns.title(kStyle.banner(ctx.rangeOf(data)), "DNS Message");
    headerLines(dns);
    if (dns.failed())
        return;
    Message message(dns);
    tw::FrameView rest = ctx.handOver(data, kHeaderLength);
    // However large the counts, the walks end with the bytes.
    const unsigned questions = dns.be16(4);
    for (unsigned i = 1; i <= questions && !rest.empty() && !dns.failed(); ++i)
        questionOutput(message, rest, i);
    for (const Section& section : kRecordSections) {
        const unsigned count = dns.be16(section.countAt);
        for (unsigned i = 1; i <= count && !rest.empty() && !dns.failed(); ++i) {
            DomainName name;
            message.readName(rest, name);
            const size_t length = recordLength(rest, name);
            dns.line(kStyle.field(ctx.rangeOf(rest.sub(0, length))), section.heading, i);
            recordLines(message, rest.sub(0, length), name);
            rest = ctx.handOver(rest, length);
        }
    }
}

}  // namespace protodec
