#include "packing.h"

#include <cstdint>
#include <iterator>

#include "vectorpaths.h"

static void packsamplesportable(const sample *samples, std::size_t count, unsigned char *bytes)
{
    for (std::size_t done = 0; done < count; done++)
        bytes[done] = static_cast<unsigned char>(samples[done]);
}

#ifdef HAVE_X86_PATHS

// Sixteen samples at a time. They are 0 to 255, so the saturating packs
// keep every value as it is.
__attribute__((target("sse2"))) static void packsamplessse2(const sample *samples, std::size_t count,
                                                           unsigned char *bytes)
{
    const std::size_t grouped = count - count % 16;
    std::size_t done = 0;
    for (; done < grouped; done += 16) {
        const __m128i *in = reinterpret_cast<const __m128i *>(samples + done);
        __m128i low = _mm_packs_epi32(_mm_loadu_si128(in), _mm_loadu_si128(in + 1));
        __m128i high = _mm_packs_epi32(_mm_loadu_si128(in + 2), _mm_loadu_si128(in + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(bytes + done), _mm_packus_epi16(low, high));
    }
    packsamplesportable(samples + done, count - done, bytes + done);
}

// Thirty-two samples at a time. The packs work within each 128-bit half, so
// their result holds the four-byte runs of the four inputs a b c d as
// a0 b0 c0 d0 a1 b1 c1 d1; one permutation puts them back in order. Seven
// instructions do the work of a step; the loop's bound is worked out once,
// and the loop unrolled twice, so that counting the steps adds one and a
// half to them rather than five.
__attribute__((target("avx2"))) static void packsamplesavx2(const sample *samples, std::size_t count,
                                                           unsigned char *bytes)
{
    const __m256i inorder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const std::size_t grouped = count - count % 32;
    std::size_t done = 0;
#pragma GCC unroll 2
    for (; done < grouped; done += 32) {
        const __m256i *in = reinterpret_cast<const __m256i *>(samples + done);
        __m256i ab = _mm256_packs_epi32(_mm256_loadu_si256(in), _mm256_loadu_si256(in + 1));
        __m256i cd = _mm256_packs_epi32(_mm256_loadu_si256(in + 2), _mm256_loadu_si256(in + 3));
        __m256i packed = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ab, cd), inorder);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(bytes + done), packed);
    }
    packsamplesportable(samples + done, count - done, bytes + done);
}

#endif

#ifdef HAVE_NEON_PATHS

// Sixteen samples at a time: one load splits their 64 bytes four ways, and
// the first of the four vectors holds the low byte of every sample.
static void packsamplesneon(const sample *samples, std::size_t count, unsigned char *bytes)
{
    const std::size_t grouped = count - count % 16;
    std::size_t done = 0;
    for (; done < grouped; done += 16) {
        uint8x16x4_t split = vld4q_u8(reinterpret_cast<const std::uint8_t *>(samples + done));
        vst1q_u8(bytes + done, split.val[0]);
    }
    packsamplesportable(samples + done, count - done, bytes + done);
}

#endif

static const packingpath paths[] = {
    {"portable", packsamplesportable},
#ifdef HAVE_X86_PATHS
    {"sse2", packsamplessse2},
    {"avx2", packsamplesavx2},
#endif
#ifdef HAVE_NEON_PATHS
    {"neon", packsamplesneon},
#endif
};

std::span<const packingpath> packingpaths()
{
#if defined(HAVE_X86_PATHS)
    static const std::size_t usable = usablepaths({__builtin_cpu_supports("sse2"), __builtin_cpu_supports("avx2")});
#elif defined(HAVE_NEON_PATHS)
    static const std::size_t usable = usablepaths({1});  // AArch64 always has NEON
#else
    static const std::size_t usable = usablepaths({});
#endif
    return {paths, usable};
}

void packsamples(const sample *samples, std::size_t count, unsigned char *bytes)
{
    static const packingpath &chosen = packingpaths().back();
    chosen.packsamples(samples, count, bytes);
}
