// Times each kernel (widening a pixel row, assembling pixels from three
// component rows, packing samples into bytes) on each path this processor
// runs, on one row that stays in the first-level cache, and prints the
// least time a sample over many repetitions.
//
// Usage: kernels [width]   (pixels a row; default 2000)
//
// The kernels have no branch that depends on the bytes, so widening runs
// again and again on its own output and takes the same time as on fresh
// input. Each row starts 16 bytes past a 64-byte boundary: aligned as
// malloc guarantees and no more, so that a kernel that stores across cache
// lines where a row is placed so shows it, and every run gives the same
// figures. Cycles are given at the nominal clock: the "cpu MHz" of
// /proc/cpuinfo where it has one, else on x86 the rate of the time-stamp
// counter, which is the processor's nominal clock and not the clock it runs
// at from moment to moment.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "packing.h"
#include "vectorpaths.h"
#include "widening.h"

namespace {

using clocktype = std::chrono::steady_clock;

const int batches = 300;                 // the minimum is taken over these
const double batchseconds = 50e-6;       // each long enough that reading the clock costs nothing

double seconds(clocktype::duration span)
{
    return std::chrono::duration<double>(span).count();
}

// The least time one call takes, in seconds: calls are made in batches,
// sized so that a batch lasts about batchseconds, and the fastest batch counts.
double leastcalltime(const std::function<void()> &call)
{
    int calls = 1;
    for (;;) {
        clocktype::time_point start = clocktype::now();
        for (int i = 0; i < calls; i++)
            call();
        if (seconds(clocktype::now() - start) >= batchseconds || calls >= 1 << 20)
            break;
        calls *= 2;
    }
    double least = 1e30;
    for (int batch = 0; batch < batches; batch++) {
        clocktype::time_point start = clocktype::now();
        for (int i = 0; i < calls; i++)
            call();
        least = std::min(least, seconds(clocktype::now() - start) / calls);
    }
    return least;
}

// The "cpu MHz" line of /proc/cpuinfo, or 0.
double cpuinfomhz()
{
    std::FILE *info = std::fopen("/proc/cpuinfo", "r");
    if (info == nullptr)
        return 0;
    char line[256];
    double mhz = 0;
    while (mhz == 0 && std::fgets(line, sizeof line, info) != nullptr)
        if (std::strncmp(line, "cpu MHz", 7) == 0 && std::strchr(line, ':') != nullptr)
            mhz = std::atof(std::strchr(line, ':') + 1);
    std::fclose(info);
    return mhz;
}

// The time-stamp counter's rate in MHz, counted against the steady clock
// over 50 ms, or 0 where there is no such counter.
double timestampmhz()
{
#ifdef HAVE_X86_PATHS
    clocktype::time_point start = clocktype::now();
    unsigned long long firsttick = __rdtsc();
    while (seconds(clocktype::now() - start) < 0.05) {
    }
    unsigned long long lasttick = __rdtsc();
    double elapsed = seconds(clocktype::now() - start);
    return static_cast<double>(lasttick - firsttick) / elapsed / 1e6;
#else
    return 0;
#endif
}

// Storage for bytes bytes, starting 16 bytes past a 64-byte boundary.
unsigned char *placedstorage(std::vector<unsigned char> &storage, std::size_t bytes)
{
    storage.resize(bytes + 64 + 16);
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(storage.data());
    return storage.data() + (64 - start % 64) % 64 + 16;
}

struct timing {
    std::string kernel;
    std::string path;
    double nspersample;
};

void printtable(const std::vector<timing> &timings, double mhz)
{
    std::printf("%-24s %-10s %12s %14s\n", "kernel", "path", "ns a sample", mhz > 0 ? "cycles a sample" : "");
    for (const timing &t : timings) {
        std::printf("%-24s %-10s %12.4f", t.kernel.c_str(), t.path.c_str(), t.nspersample);
        if (mhz > 0)
            std::printf(" %14.3f", t.nspersample * mhz / 1000);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char *argv[])
{
    int width = argc > 1 ? std::atoi(argv[1]) : 2000;
    if (width < 1 || width > 100000) {
        std::fprintf(stderr, "usage: kernels [width, 1 to 100000]\n");
        return 2;
    }
    const std::size_t samples = 3 * static_cast<std::size_t>(width);

    std::vector<unsigned char> rowstorage, componentstorage, bytestorage;
    pixel *row = reinterpret_cast<pixel *>(placedstorage(rowstorage, samples * sizeof(sample)));
    unsigned char *components = placedstorage(componentstorage, samples);
    unsigned char *bytes = placedstorage(bytestorage, samples);
    for (std::size_t i = 0; i < samples; i++) {
        components[i] = static_cast<unsigned char>(i * 37 + 11);
        reinterpret_cast<unsigned char *>(row)[i] = components[i];
    }
    const unsigned char *red = components;
    const unsigned char *green = red + width;
    const unsigned char *blue = green + width;

    std::vector<timing> timings;
    auto add = [&](const char *kernel, const char *path, const std::function<void()> &call) {
        timings.push_back({kernel, path, leastcalltime(call) * 1e9 / static_cast<double>(samples)});
    };
    for (const wideningpath &path : wideningpaths())
        add("widening -rgb", path.name, [&] { path.widenpixels(row, width, sourceof(ORDER_RGB)); });
    for (const wideningpath &path : wideningpaths())
        add("widening -bgr", path.name, [&] { path.widenpixels(row, width, sourceof(ORDER_BGR)); });
    for (const wideningpath &path : wideningpaths())
        add("assembling (-interrow)", path.name, [&] { path.assemblepixels(red, green, blue, row, width); });
    for (const packingpath &path : packingpaths())
        add("packing", path.name, [&] { path.packsamples(&row[0].r, samples, bytes); });

    double mhz = cpuinfomhz();
    const char *clocksource = "/proc/cpuinfo";
    if (mhz == 0) {
        mhz = timestampmhz();
        clocksource = "the time-stamp counter's rate";
    }
    std::printf("%d pixels a row (%zu samples), least of %d batches of calls\n", width, samples, batches);
    if (mhz > 0)
        std::printf("cycles at the nominal clock, %.0f MHz from %s\n", mhz, clocksource);
    else
        std::printf("no nominal clock known: cycles not shown\n");
    printtable(timings, mhz);
    return 0;
}
