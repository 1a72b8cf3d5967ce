// What the benchmark programs read of their own process.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

// A "kB" line of /proc/self/status (VmRSS, VmHWM, …), in MB; -1 when missing.
inline double statusMb(const char* feld) {
    std::ifstream status("/proc/self/status");
    std::string zeile;
    const std::size_t n = std::strlen(feld);
    while (std::getline(status, zeile))
        if (zeile.compare(0, n, feld) == 0 && zeile.size() > n && zeile[n] == ':')
            return std::strtod(zeile.c_str() + n + 1, nullptr) / 1024.0;
    return -1;
}
