#pragma once
// Figures the load programs print: a percentile of their samples and their resident memory.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

inline double pct(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(std::floor(p * static_cast<double>(v.size() - 1)))];
}

inline double rss_mb() {
    std::ifstream f("/proc/self/status");
    std::string key;
    while (f >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            f >> kb;
            return kb / 1024.0;
        }
        f.ignore(1 << 12, '\n');
    }
    return 0;
}

}  // namespace bench
