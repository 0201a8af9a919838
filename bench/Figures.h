#pragma once
// Small figures the benchmarks report: elapsed microseconds and a percentile of samples.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kovrane::bench {

inline double micros(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// The sample at fraction q (0..1) of the sorted samples; v must not be empty.
inline double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// CPU time of the calling thread in ms: what the measured code costs, whatever else the machine runs.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace kovrane::bench
