#include "core/decoder/tree_rules.h"

#include "core/decoder/decoder_document.h"
#include "protodec/decoder.h"

namespace core {

std::vector<uint32_t> TreeParents(std::span<const DspLine* const> lines) {
    std::vector<uint32_t> parents(lines.size(), NO_PARENT);
    // The open chain of inserted lines, by level: the candidates for a parent.
    std::vector<uint32_t> chain;
    for (size_t i = 0; i < lines.size(); ++i) {
        uint32_t level = lines[i]->level;
        if (level == DSP_SEPARATOR)
            continue;
        while (!chain.empty() && lines[chain.back()]->level >= level)
            chain.pop_back();
        if (level != 0 && !chain.empty())
            parents[i] = chain.back();
        chain.push_back(static_cast<uint32_t>(i));
    }
    return parents;
}

bool BannerStartsExpanded(const std::string& treeSetting, uint32_t image) {
    return image < TREE_SETTING_POSITIONS && image < treeSetting.size() &&
           treeSetting[image] == '1';
}

std::string RewriteTreeSetting(std::span<const BannerState> banners) {
    std::string setting(TREE_SETTING_POSITIONS, '9');
    for (const BannerState& banner : banners) {
        if (banner.image >= TREE_SETTING_POSITIONS)
            continue;
        char& position = setting[banner.image];
        if (banner.expanded)
            position = '1';
        else if (position != '1')
            position = '0';
    }
    return setting;
}

bool LineHasBytes(const DspLine& line) {
    return line.lastByte != 0 && line.lastByte != -1;
}

std::optional<HighlightRecord> HighlightOfLine(const DspLine& line) {
    if (!LineHasBytes(line) || line.firstByte < 0 || line.lastByte < line.firstByte)
        return std::nullopt;
    return HighlightRecord{static_cast<uint32_t>(line.firstByte),
                           static_cast<uint32_t>(line.lastByte), line.colorA, line.colorB};
}

std::optional<size_t> LineCoveringByte(std::span<const DspLine* const> lines, uint32_t byte) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const DspLine& line = *lines[i];
        if (line.level == 0 || line.level == DSP_SEPARATOR || !LineHasBytes(line))
            continue;
        if (static_cast<uint32_t>(line.firstByte) <= byte &&
            byte <= static_cast<uint32_t>(line.lastByte))
            return i;
    }
    return std::nullopt;
}

}  // namespace core
