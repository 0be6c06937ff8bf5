// The lag profiles' inner step: how unlike many runs of bytes are to the
// bytes a lag on. The quick profile measures every lag up to the longest
// stride over dozens of runs, which makes this the probe's busiest loop.
#include "search.h"
#include "vectorpaths.h"

static void lagdifferencesportable(const unsigned char *const *runs, int count, long long first, long long last,
                                   unsigned long long *totals)
{
    for (long long lag = first; lag <= last; lag++) {
        unsigned long long total = 0;
        for (int r = 0; r < count; r++)
            total += sumofdifferences(runs[r], runs[r] + lag);
        totals[lag - first] = total;
    }
}

#ifdef HAVE_X86_PATHS

// The vector paths take four lags at a time, so that each run is loaded
// once for the four, and keep each lag's sums of eight bytes apart over
// every run, adding them together once at the end: adding them up after
// each run would cost more than the differences themselves. Lags left
// over, fewer than four, are taken one at a time.
inline constexpr long long lagsatonce = 4;

__attribute__((target("sse2"))) static unsigned long long totalof(__m128i sums)
{
    sums = _mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums));
    unsigned long long total;
    _mm_storel_epi64(reinterpret_cast<__m128i *>(&total), sums);
    return total;
}

// The differences of a run of sixteen-byte vectors here and the bytes at there.
__attribute__((target("sse2"), always_inline)) static inline __m128i sixteens(const __m128i *here,
                                                                             const unsigned char *there)
{
    const __m128i *away = reinterpret_cast<const __m128i *>(there);
    __m128i front = _mm_add_epi64(_mm_sad_epu8(_mm_loadu_si128(here), _mm_loadu_si128(away)),
                                  _mm_sad_epu8(_mm_loadu_si128(here + 1), _mm_loadu_si128(away + 1)));
    __m128i back = _mm_add_epi64(_mm_sad_epu8(_mm_loadu_si128(here + 2), _mm_loadu_si128(away + 2)),
                                 _mm_sad_epu8(_mm_loadu_si128(here + 3), _mm_loadu_si128(away + 3)));
    return _mm_add_epi64(front, back);
}

__attribute__((target("sse2"))) static void lagdifferencessse2(const unsigned char *const *runs, int count,
                                                              long long first, long long last,
                                                              unsigned long long *totals)
{
    static_assert(runbytes == 64, "a run is four vectors of sixteen bytes");
    long long lag = first;
    for (; lag + lagsatonce - 1 <= last; lag += lagsatonce) {
        __m128i sums[lagsatonce] = {};
        for (int r = 0; r < count; r++) {
            const __m128i *here = reinterpret_cast<const __m128i *>(runs[r]);
            for (long long k = 0; k < lagsatonce; k++)
                sums[k] = _mm_add_epi64(sums[k], sixteens(here, runs[r] + lag + k));
        }
        for (long long k = 0; k < lagsatonce; k++)
            totals[lag + k - first] = totalof(sums[k]);
    }
    for (; lag <= last; lag++) {
        __m128i sums = _mm_setzero_si128();
        for (int r = 0; r < count; r++)
            sums = _mm_add_epi64(sums, sixteens(reinterpret_cast<const __m128i *>(runs[r]), runs[r] + lag));
        totals[lag - first] = totalof(sums);
    }
}

// The same, thirty-two bytes at a time; a run is held in two registers.
__attribute__((target("avx2"), always_inline)) static inline __m256i thirtytwos(__m256i front, __m256i back,
                                                                               const unsigned char *there)
{
    const __m256i *away = reinterpret_cast<const __m256i *>(there);
    return _mm256_add_epi64(_mm256_sad_epu8(front, _mm256_loadu_si256(away)),
                            _mm256_sad_epu8(back, _mm256_loadu_si256(away + 1)));
}

__attribute__((target("avx2"))) static unsigned long long totalof(__m256i sums)
{
    return totalof(_mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1)));
}

__attribute__((target("avx2"))) static void lagdifferencesavx2(const unsigned char *const *runs, int count,
                                                              long long first, long long last,
                                                              unsigned long long *totals)
{
    static_assert(runbytes == 64, "a run is two vectors of thirty-two bytes");
    long long lag = first;
    for (; lag + lagsatonce - 1 <= last; lag += lagsatonce) {
        __m256i sums[lagsatonce] = {};
        for (int r = 0; r < count; r++) {
            const __m256i *here = reinterpret_cast<const __m256i *>(runs[r]);
            __m256i front = _mm256_loadu_si256(here), back = _mm256_loadu_si256(here + 1);
            for (long long k = 0; k < lagsatonce; k++)
                sums[k] = _mm256_add_epi64(sums[k], thirtytwos(front, back, runs[r] + lag + k));
        }
        for (long long k = 0; k < lagsatonce; k++)
            totals[lag + k - first] = totalof(sums[k]);
    }
    for (; lag <= last; lag++) {
        __m256i sums = _mm256_setzero_si256();
        for (int r = 0; r < count; r++) {
            const __m256i *here = reinterpret_cast<const __m256i *>(runs[r]);
            sums = _mm256_add_epi64(sums, thirtytwos(_mm256_loadu_si256(here), _mm256_loadu_si256(here + 1), runs[r] + lag));
        }
        totals[lag - first] = totalof(sums);
    }
}

#endif

static const lagdifferencepath paths[] = {
    {"portable", lagdifferencesportable},
#ifdef HAVE_X86_PATHS
    {"sse2", lagdifferencessse2},
    {"avx2", lagdifferencesavx2},
#endif
};

std::span<const lagdifferencepath> lagdifferencepaths()
{
#if defined(HAVE_X86_PATHS)
    static const std::size_t usable = usablepaths({__builtin_cpu_supports("sse2"), __builtin_cpu_supports("avx2")});
#else
    static const std::size_t usable = usablepaths({});
#endif
    return {paths, usable};
}
