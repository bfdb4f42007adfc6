#include "netbios/nbns_records.h"

#include <array>
#include <cstring>
#include <optional>
#include <utility>

#include "core/char_codes.h"
#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "netbios/name_service_lines.h"

namespace protodec {
namespace {

constexpr uint8_t kPointer = 0xC0;
constexpr size_t kPointerName = 2;
constexpr size_t kEncodedName = 34;
constexpr size_t kFixedFields = 10;  // type, class, TTL, RDLENGTH
constexpr size_t kShortestRecord = 10;
constexpr uint16_t kGeneralName = 0x20;
constexpr uint16_t kNodeStatus = 0x21;
constexpr size_t kNodeNameEntry = 18;  // 16-byte name and its flags
constexpr size_t kShownNodeNameChars = 15;

size_t nameLength(const tw::FrameView& record) {
    return record.u8(0) == kPointer ? kPointerName : kEncodedName;
}

// The statistics block after the node names; the unit ID, jumpers and test result lines have
// forms of their own.
struct StatisticsField {
    const char* format;
    size_t at;
    size_t size;
};

constexpr StatisticsField kCounterFields[] = {
    {"[VERSION_NUMBER] %u ", 8, 2},
    {"[PERIOD_OF_STATISTICS] %u ", 10, 2},
    {"[NUMBER_OF_CRCs] %u ", 12, 2},
    {"[NUMBER_ALIGNMENT_ERRORS] %u ", 14, 2},
    {"[NUMBER_OF_COLLISIONS] %u ", 16, 2},
    {"[NUMBER_SEND_ABORTS] %u ", 18, 2},
    {"[NUMBER_GOOD_SENDS] %u ", 20, 4},
    {"[NUMBER_GOOD_RECEIVES] %u ", 24, 4},
    {"[NUMBER_RETRANSMITS] %u ", 28, 2},
    {"[NUMBER_NO_RESOURCE_CONDITIONS] %u ", 30, 2},
    {"[NUMBER_FREE_COMMAND_BLOCKS] %u ", 32, 2},
    {"[TOTAL_NUMBER_COMMAND_BLOCKS] %u ", 34, 2},
    {"MAX_TOTAL_NUMBER_COMMAND_BLOCKS] %u ", 36, 2},
    {"[NUMBER_PENDING_SESSIONS] %u ", 38, 2},
    {"[MAX_NUMBER_PENDING_SESSIONS] %u ", 40, 2},
    {"[MAX_TOTAL_SESSIONS_POSSIBLE] %u ", 42, 2},
    {"[SESSION_DATA_PACKET_SIZE] %u ", 44, 2},
};

// `nbns` is the message's unit; positions of the parts are found from their views.
ByteRange rangeOf(const DecodeUnit& nbns, const tw::FrameView& part) {
    return nbns.ctx().rangeOf(part);
}

void statisticsLines(DecodeUnit& nbns, const tw::FrameView& stats) {
    uint8_t unit[6];
    if (!stats.copy(0, unit, sizeof unit))
        return;
    nbns.line(kNbtStyle.field(rangeOf(nbns, stats.sub(0, 6))),
              "[UNIT_ID] %.2X,%.2X,%.2X,%.2X,%.2X,%.2X", unit[0], unit[1], unit[2], unit[3],
              unit[4], unit[5]);
    for (const auto& [format, at] : {std::pair{"[JUMPERS] %u (0x%.2X)", size_t{6}},
                                     {"[TEST_RESULT] %u (0x%.2X)", size_t{7}}}) {
        const auto value = stats.u8(at);
        if (!value)
            return;
        nbns.line(kNbtStyle.field(rangeOf(nbns, stats.sub(at, 1))), format, *value, *value);
    }
    for (const StatisticsField& field : kCounterFields) {
        std::optional<uint32_t> value = stats.be32(field.at);
        if (field.size == 2)
            value = stats.be16(field.at);
        if (!value || nbns.failed())
            return;
        nbns.line(kNbtStyle.field(rangeOf(nbns, stats.sub(field.at, field.size))), field.format,
                  *value);
    }
}

void nodeStatusLines(DecodeUnit& nbns, const tw::FrameView& rdata) {
    const auto count = rdata.u8(0);
    if (!count)
        return;
    nbns.line(kNbtStyle.field(rangeOf(nbns, rdata.sub(0, 1))), "[NUM_NAMES] %u", *count);
    size_t at = 1;
    for (unsigned i = 1; i <= *count && !nbns.failed(); ++i, at += kNodeNameEntry) {
        const tw::FrameView entry = rdata.sub(at, kNodeNameEntry);
        std::array<char, kShownNodeNameChars + 1> name{};
        if (!entry.copy(0, name.data(), kShownNodeNameChars))
            return;
        ReplaceControlBytes(name.data(), std::strlen(name.data()));
        nbns.line(kNbtStyle.field(rangeOf(nbns, entry.sub(0, 16))), "[NODE_NAME -%u-] %s", i,
                  name.data());
        const auto flags = entry.be16(16);
        if (!flags)
            return;
        nbns.use(
            [&] { AddNameFlagLines(nbns.ctx(), rangeOf(nbns, entry.sub(16, 2)), *flags, true); });
    }
    if (!nbns.failed())
        statisticsLines(nbns, rdata.from(at));
}

void recordNameLine(DecodeUnit& nbns, const tw::FrameView& record) {
    DecodeContext& ctx = nbns.ctx();
    if (record.u8(0) != kPointer) {
        nbns.use([&] {
            AddNetbiosNameLine(ctx, record.sub(0, kEncodedName), "[RR_NAME] ", ctx.at(0, 33));
        });
        return;
    }
    // A pointer shows the name it points at, which must lie before the record.
    const tw::FrameView& message = nbns.data();
    const auto target = record.u8(1);
    const size_t recordAt = static_cast<size_t>(record.data() - message.data());
    if (!target || *target >= recordAt)
        return;
    nbns.use([&] {
        AddNetbiosNameLine(ctx, message.sub(*target, recordAt - *target), "[RR_NAME] ",
                           ctx.at(0, 1));
    });
}

}  // namespace

size_t NbnsRecordLength(const tw::FrameView& rest) {
    if (rest.size() < kShortestRecord)
        return kShortestRecord;
    const size_t n = nameLength(rest);
    const auto rdlength = rest.be16(n + 8);
    return n + kFixedFields + (rdlength ? *rdlength : 0);
}

void NbnsResourceOutput(DecodeUnit& nbns, const tw::FrameView& record) {
    DecodeContext& ctx = nbns.ctx();
    const size_t n = nameLength(record);
    const auto n64 = static_cast<int64_t>(n);
    recordNameLine(nbns, record);
    const auto type = record.be16(n);
    if (!type)
        return;
    nbns.use([&] { AddQuestionTypeLine(ctx, ctx.at(n64, n64 + 1), *type); });
    const auto recordClass = record.be16(n + 2);
    if (!recordClass)
        return;
    nbns.use([&] { AddClassLine(ctx, kNbtStyle.field(ctx.at(n64 + 2, n64 + 3)), *recordClass); });
    const auto ttl = record.be32(n + 4);
    if (!ttl)
        return;
    nbns.line(kNbtStyle.field(ctx.at(n64 + 4, n64 + 7)), "[TTL] %u sec", *ttl);
    const auto rdlength = record.be16(n + 8);
    if (!rdlength)
        return;
    nbns.line(kNbtStyle.field(ctx.at(n64 + 8, n64 + 9)), "[RDLENGTH] %u sec", *rdlength);
    if (nbns.failed() || !record.has(n + kFixedFields, *rdlength))
        return;
    const tw::FrameView rdata = record.sub(n + kFixedFields, *rdlength);
    if (*type == kGeneralName) {
        if (const auto flags = rdata.be16(0))
            nbns.use([&] { AddNameFlagLines(ctx, ctx.rangeOf(rdata.sub(0, 2)), *flags, false); });
        const tw::FrameView address = rdata.sub(2, 4);
        nbns.use([&] { AddIpAddressLine(ctx, kNbtStyle.field(ctx.rangeOf(address)), address); });
        return;
    }
    if (*type == kNodeStatus) {
        nodeStatusLines(nbns, rdata);
        return;
    }
    nbns.line(kNbtStyle.field(ctx.rangeOf(rdata)), "[RESOURCE]");
    nbns.use([&] { AddHexLines(ctx, rdata, kNbtStyle.detail(kNoRange)); });
}

}  // namespace protodec
