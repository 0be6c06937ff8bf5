// Bytes in memory as the probe's sample of a regular file: its tests drive
// the search without a file.
#ifndef INMEMORY_H
#define INMEMORY_H

#include <vector>

#include "probe.h"

inline probesample inmemory(const std::vector<unsigned char> &bytes)
{
    probesample sampled;
    sampled.size = static_cast<long long>(bytes.size());
    sampled.regularfile = true;
    if (!bytes.empty()) {
        sampled.windows[0] = {0, bytes.data(), sampled.size};
        sampled.count = 1;
    }
    return sampled;
}

#endif
