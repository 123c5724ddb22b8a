// SPDX-License-Identifier: MIT
// What the window benchmarks measure with: this process's CPU time, events
// delivered until the window is painted, and the median of a series.
#pragma once

#include <QCoreApplication>

#include <algorithm>
#include <ctime>
#include <vector>

inline double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Delivers what is pending, painting included.
inline void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
