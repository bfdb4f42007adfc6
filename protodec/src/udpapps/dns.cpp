#include <array>

#include "core/decoders.h"
#include "core/line_makers.h"
#include "core/names.h"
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

bool AddDnsTypeLine(DecodeContext& ctx, ByteRange range, uint16_t type) {
    return AddLine(ctx, kStyle.field(range), "[TYPE] %u (%s)", type, typeName(type));
}

// Positions of a part of the message, and the decoder's view of it.
class Message {
  public:
    Message(DecodeContext& ctx, const tw::FrameView& bytes) : ctx_(ctx), bytes_(bytes) {}

    DecodeContext& ctx() { return ctx_; }
    const tw::FrameView& bytes() const { return bytes_; }
    size_t positionOf(const tw::FrameView& part) const {
        return static_cast<size_t>(part.data() - bytes_.data());
    }
    // The name at the start of `part`, its own bytes inside `part`.
    void readName(const tw::FrameView& part, DomainName& name) const {
        const size_t at = positionOf(part);
        ReadDomainName(bytes_, at, at + part.size(), name);
    }
    // Name lines of the name at the start of `part`; returns its length.
    bool nameLines(const tw::FrameView& part, const char* label, DomainName& name,
                   ByteRange range) {
        readName(part, name);
        return AddDomainNameLines(ctx_, kStyle.field(range), label, name);
    }

  private:
    DecodeContext& ctx_;
    tw::FrameView bytes_;
};

bool addHeaderLines(DecodeContext& ctx, const tw::FrameView& data) {
    AddIdLine(ctx, kStyle.field(ctx.at(0, 1)), *data.be16(0));
    AddNameServiceFlagLines(ctx, kStyle.field(ctx.at(2, 3)), *data.be16(2), false);
    AddCountsLine(ctx, kStyle.field(ctx.at(4, 11)), *data.be16(4), *data.be16(6), *data.be16(8),
                  *data.be16(10));
    return !ctx.full();
}

bool questionOutput(Message& message, tw::FrameView& rest, unsigned number) {
    DecodeContext& ctx = message.ctx();
    DomainName name;
    message.readName(rest, name);
    const auto n = static_cast<int64_t>(name.length);
    if (!AddLine(ctx, kStyle.field(ctx.rangeOf(rest.sub(0, name.length + 4))),
                 "--- Question section %u ---------------------", number) ||
        !AddDomainNameLines(ctx, kStyle.field(ctx.at(0, n - 1)), "[QNAME] ", name))
        return false;
    if (const auto type = rest.be16(name.length))
        AddDnsTypeLine(ctx, ctx.at(n, n + 1), *type);
    if (const auto recordClass = rest.be16(name.length + 2))
        AddClassLine(ctx, kStyle.field(ctx.at(n + 2, n + 3)), *recordClass);
    rest = ctx.handOver(rest, name.length + 4);
    return true;
}

bool soaLines(Message& message, const tw::FrameView& rdata) {
    DecodeContext& ctx = message.ctx();
    DomainName name;
    const tw::FrameView mname = rdata;
    message.readName(mname, name);
    if (!AddDomainNameLines(ctx, kStyle.field(ctx.rangeOf(mname.sub(0, name.length))), "[MName] ",
                            name))
        return false;
    const tw::FrameView rname = rdata.from(name.length);
    message.readName(rname, name);
    if (!AddDomainNameLines(ctx, kStyle.field(ctx.rangeOf(rname.sub(0, name.length))), "[RName] ",
                            name))
        return false;
    const tw::FrameView numbers = rname.from(name.length);
    for (size_t i = 0; i < kSoaNumbers; ++i) {
        const auto value = numbers.be32(4 * i);
        if (!value)
            return true;
        if (!AddLine(ctx, kStyle.field(ctx.rangeOf(numbers.sub(4 * i, 4))), kSoaFormats[i], *value))
            return false;
    }
    return true;
}

// The record's data by type; `rdata` is all there.
bool rdataLines(Message& message, uint16_t type, const tw::FrameView& rdata) {
    DecodeContext& ctx = message.ctx();
    DomainName name;
    const ByteRange whole = ctx.rangeOf(rdata);
    switch (type) {
        case 1:
            return AddIpAddressLine(ctx, kStyle.field(ctx.rangeOf(rdata.sub(0, 4))), rdata);
        case 2:
            return message.nameLines(rdata, "[NS] ", name, whole);
        case 5:
            return message.nameLines(rdata, "[CNAME] ", name, whole);
        case 12:
            return message.nameLines(rdata, "[PTR] ", name, whole);
        case 6:
            return soaLines(message, rdata);
        case 15: {
            const auto preference = rdata.be16(0);
            if (!preference)
                return true;
            const tw::FrameView exchange = rdata.from(2);
            return AddLine(ctx, kStyle.field(ctx.rangeOf(rdata.sub(0, 2))), "[PREFERENCE] %u",
                           *preference) &&
                   (exchange.empty() ||
                    message.nameLines(exchange, "[EXCHANGE] ", name, ctx.rangeOf(exchange)));
        }
        case 28:
            return AddIp6AddressLine(ctx, kStyle.field(ctx.rangeOf(rdata.sub(0, 16))), rdata);
        default:
            return AddLine(ctx, kStyle.field(whole), "[RESOURCE]") &&
                   AddHexLines(ctx, rdata, kStyle.detail(kNoRange));
    }
}

// The record at the start of `record`; false when a line failed.
bool recordLines(Message& message, const tw::FrameView& record, const DomainName& name) {
    DecodeContext& ctx = message.ctx();
    const size_t n = name.length;
    const auto n64 = static_cast<int64_t>(n);
    if (!AddDomainNameLines(ctx, kStyle.field(ctx.at(0, n64 - 1)), "[NAME] ", name))
        return false;
    const auto type = record.be16(n);
    if (!type)
        return true;
    AddDnsTypeLine(ctx, ctx.at(n64, n64 + 1), *type);
    const auto recordClass = record.be16(n + 2);
    if (!recordClass)
        return true;
    AddClassLine(ctx, kStyle.field(ctx.at(n64 + 2, n64 + 3)), *recordClass);
    const auto ttl = record.be32(n + 4);
    if (!ttl)
        return true;
    if (!AddLine(ctx, kStyle.field(ctx.at(n64 + 4, n64 + 7)), "[TTL] %u sec", *ttl))
        return false;
    const auto rdlength = record.be16(n + 8);
    if (!rdlength)
        return true;
    AddDataLengthLine(ctx, kStyle.field(ctx.at(n64 + 8, n64 + 9)), *rdlength);
    if (!record.has(n + kFixedFields, *rdlength))
        return true;
    return rdataLines(message, *type, record.sub(n + kFixedFields, *rdlength));
}

}  // namespace

void DnsOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() <= kLongestDumpedMessage) {
        AddDataDump(ctx, data);
        return;
    }
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(ctx, kStyle.banner(ctx.rangeOf(data)), "DNS Message");
    if (!addHeaderLines(ctx, data))
        return;
    Message message(ctx, data);
    tw::FrameView rest = ctx.handOver(data, kHeaderLength);
    // However large the counts, the walks end with the bytes.
    const unsigned questions = *data.be16(4);
    for (unsigned i = 1; i <= questions && !rest.empty(); ++i) {
        if (!questionOutput(message, rest, i))
            return;
    }
    for (const Section& section : kRecordSections) {
        const unsigned count = *data.be16(section.countAt);
        for (unsigned i = 1; i <= count && !rest.empty(); ++i) {
            DomainName name;
            message.readName(rest, name);
            const size_t length =
                name.length + kFixedFields + rest.be16(name.length + 8).value_or(0);
            if (!AddLine(ctx, kStyle.field(ctx.rangeOf(rest.sub(0, length))), section.heading, i) ||
                !recordLines(message, rest.sub(0, length), name))
                return;
            rest = ctx.handOver(rest, length);
        }
    }
}

}  // namespace protodec
