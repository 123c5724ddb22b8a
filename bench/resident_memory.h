// SPDX-License-Identifier: MIT
// The process's resident memory, as the kernel counts it.
#pragma once

#include <fstream>
#include <string>

inline double ResidentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}
