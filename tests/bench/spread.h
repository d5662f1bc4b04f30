#pragma once

// Median, 95th percentile and maximum of a benchmark's measures, the same way for every benchmark.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace kelta::bench
{

struct Spread
{
    double median = 0;
    double p95 = 0;
    double max = 0;
};

// The value at the nearest rank of each share; all zero for no values.
inline Spread spread_of(std::vector<double> values)
{
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    const auto at = [&](double share) {
        return values[std::min(values.size() - 1, std::size_t(share * double(values.size() - 1) + 0.5))];
    };
    return { at(0.5), at(0.95), values.back() };
}

} // namespace kelta::bench
