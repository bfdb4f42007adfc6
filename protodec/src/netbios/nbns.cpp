#include <array>

#include "core/decode_unit.h"
#include "core/line_makers.h"
#include "dispatch/decoders.h"
#include "netbios/name_service_lines.h"
#include "netbios/nbns_records.h"

namespace protodec {
namespace {

constexpr size_t kHeaderLength = 12;
constexpr size_t kQuestionLength = 38;  // a 34-byte name, type and class
constexpr size_t kLongestDumpedMessage = 17;

struct Section {
    const char* heading;
    size_t countAt;
};

constexpr std::array<Section, 3> kRecordSections = {{
    {"--- ANSWER SECTION %u --------------------", 6},
    {"--- AUTHORITY SECTION %u -----------------", 8},
    {"--- ADDITIONAL RECORDS SECTION %u --------", 10},
}};

void headerLines(DecodeUnit& nbns) {
    DecodeContext& ctx = nbns.ctx();
    nbns.use([&] { AddIdLine(ctx, kNbtStyle.field(nbns.at(0, 1)), nbns.be16(0)); });
    nbns.use(
        [&] { AddNameServiceFlagLines(ctx, kNbtStyle.field(nbns.at(2, 3)), nbns.be16(2), true); });
    nbns.use([&] {
        AddCountsLine(ctx, kNbtStyle.field(nbns.at(4, 11)), nbns.be16(4), nbns.be16(6),
                      nbns.be16(8), nbns.be16(10));
    });
}

// Returns false when the questions end the decoder: a line was lost or one ran short.
bool questionsOutput(DecodeUnit& nbns, tw::FrameView& rest) {
    DecodeContext& ctx = nbns.ctx();
    const unsigned count = nbns.be16(4);
    for (unsigned i = 1; i <= count; ++i) {
        if (rest.size() < kQuestionLength)
            return false;
        DecodeUnit question(ctx, rest);
        nbns.line(kNbtStyle.field(nbns.at(0, 37)), "--- QUESTION SECTION %u ------------------", i);
        nbns.use(
            [&] { AddNetbiosNameLine(ctx, rest.sub(0, 34), "[QUESTION_NAME] ", nbns.at(0, 33)); });
        nbns.use([&] { AddQuestionTypeLine(ctx, nbns.at(34, 35), question.be16(34)); });
        nbns.use([&] { AddClassLine(ctx, kNbtStyle.field(nbns.at(36, 37)), question.be16(36)); });
        if (nbns.failed())
            return false;
        rest = ctx.handOver(rest, kQuestionLength);
    }
    return true;
}

}  // namespace

void NbnsOutput(DecodeContext& ctx, tw::FrameView data) {
    if (data.size() <= kLongestDumpedMessage) {
        AddDataDump(ctx, data);
        return;
    }
    DecodeUnit nbns(ctx, data);
    nbns.separator();
    ctx.markInnermost();
    nbns.title(kNbtStyle.banner(ctx.rangeOf(data)), "NetBIOS Name Service");
    headerLines(nbns);
    if (nbns.failed())
        return;
    tw::FrameView rest = ctx.handOver(data, kHeaderLength);
    if (!questionsOutput(nbns, rest))
        return;
    // However large the counts, the walk ends with the bytes.
    for (const Section& section : kRecordSections) {
        const unsigned count = nbns.be16(section.countAt);
        for (unsigned i = 1; i <= count && !rest.empty(); ++i) {
            const size_t length = NbnsRecordLength(rest);
            nbns.line(kNbtStyle.field(ctx.rangeOf(rest.sub(0, length))), section.heading, i);
            NbnsResourceOutput(nbns, rest.sub(0, length));
            if (nbns.failed())
                return;
            rest = ctx.handOver(rest, length);
        }
    }
}

}  // namespace protodec
