#include <array>

#include "core/decoders.h"
#include "core/line_makers.h"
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

bool addHeaderLines(DecodeContext& ctx, const tw::FrameView& data) {
    AddIdLine(ctx, kNbtStyle.field(ctx.at(0, 1)), *data.be16(0));
    AddNameServiceFlagLines(ctx, kNbtStyle.field(ctx.at(2, 3)), *data.be16(2), true);
    AddCountsLine(ctx, kNbtStyle.field(ctx.at(4, 11)), *data.be16(4), *data.be16(6), *data.be16(8),
                  *data.be16(10));
    return !ctx.full();
}

// Returns false when the questions end the decoder: a line failed or one ran short.
bool questionsOutput(DecodeContext& ctx, tw::FrameView& rest, unsigned count) {
    for (unsigned i = 1; i <= count; ++i) {
        if (rest.size() < kQuestionLength)
            return false;
        if (!AddLine(ctx, kNbtStyle.field(ctx.at(0, 37)),
                     "--- QUESTION SECTION %u ------------------", i))
            return false;
        AddNetbiosNameLine(ctx, rest.sub(0, 34), "[QUESTION_NAME] ", ctx.at(0, 33));
        AddQuestionTypeLine(ctx, ctx.at(34, 35), *rest.be16(34));
        AddClassLine(ctx, kNbtStyle.field(ctx.at(36, 37)), *rest.be16(36));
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
    AddSeparatorLine(ctx);
    ctx.markInnermost();
    AddTitleLine(ctx, kNbtStyle.banner(ctx.rangeOf(data)), "NetBIOS Name Service");
    if (!addHeaderLines(ctx, data))
        return;
    const tw::FrameView message = data;
    tw::FrameView rest = ctx.handOver(data, kHeaderLength);
    if (!questionsOutput(ctx, rest, *data.be16(4)))
        return;
    // However large the counts, the walk ends with the bytes.
    for (const Section& section : kRecordSections) {
        const unsigned count = *data.be16(section.countAt);
        for (unsigned i = 1; i <= count; ++i) {
            if (rest.empty())
                return;
            const size_t length = NbnsRecordLength(rest);
            if (!AddLine(ctx, kNbtStyle.field(ctx.rangeOf(rest.sub(0, length))), section.heading,
                         i))
                return;
            if (!NbnsResourceOutput(ctx, message, rest.sub(0, length)))
                return;
            rest = ctx.handOver(rest, length);
        }
    }
}

}  // namespace protodec
