#include "core/charts/pie_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/number_text.h"

namespace core::charts {

std::optional<PieValues> PieShares(std::span<const uint64_t> values) {
    values = values.first(std::min<size_t>(values.size(), PIE_MAX_SLICES));
    uint64_t sum = 0;
    for (uint64_t v : values)
        sum += v;
    if (values.empty() || sum == 0)
        return std::nullopt;
    PieValues out;
    for (size_t i = 0; i < values.size(); ++i) {
        const auto thousandths =
            static_cast<uint64_t>(static_cast<unsigned __int128>(values[i]) * 100000 / sum);
        const double share = static_cast<double>(thousandths) * 0.001;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f%%", share);
        out.counts.push_back(CommaText(values[i]));
        out.shares.push_back(text);
        out.slices.push_back({share, PieSliceColors[i]});
    }
    ExchangeSortSlices(out.slices);
    return out;
}

void ExchangeSortSlices(std::vector<PieSlice>& slices) {
    const int n = static_cast<int>(slices.size());
    for (int i = 0; i < n - 1; ++i) {
        for (int j = n - 1; j > i; --j) {
            if (slices[j].share < slices[j - 1].share)
                std::swap(slices[j], slices[j - 1]);
        }
    }
}

std::vector<PieArc> PieArcs(const std::vector<PieSlice>& slices) {
    std::vector<PieArc> arcs;
    int a = 90;
    for (size_t i = 0; i < slices.size(); ++i) {
        const int d = static_cast<int>(std::floor(3.6 * slices[i].share));
        if (d == 0)
            continue;
        const int end = i + 1 == slices.size() ? 450 : a + d;
        arcs.push_back({a, end - a, slices[i].colour});
        a = end;
    }
    return arcs;
}

ChartRect PieSquare(const ChartRect& client) {
    const int s = std::min(client.Width(), client.Height());
    const int inset = static_cast<int>(s * (1 - 0.8) * 0.5);
    ChartRect r{client.left + inset, client.top + inset, client.right - inset,
                client.bottom - inset};
    const int excess = r.Width() - r.Height();
    if (excess > 0) {
        r.left += excess / 2;
        r.right = r.left + r.Height();
    } else if (excess < 0) {
        r.top += -excess / 2;
        r.bottom = r.top + r.Width();
    }
    return r;
}

}  // namespace core::charts
