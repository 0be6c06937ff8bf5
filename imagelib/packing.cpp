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

// How many of the first samples to pack one at a time so that the vector
// loads after them start on a boundary of the given bytes (32 or 64): a
// load across a cache line costs more than one within it. Samples are
// four-byte aligned, so it is fewer than boundary / 4.
static std::size_t samplesbeforeboundary(const sample *samples, std::size_t count, std::uintptr_t boundary)
{
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(samples);
    std::size_t before = (boundary - start % boundary) % boundary / sizeof(sample);
    return before < count ? before : count;
}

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

// AVX-512 (F and BW): sixty-four samples at a time, as the AVX2 code does
// in twice the width. The packs leave the four-byte runs of the four inputs
// a b c d as a0 b0 c0 d0 a1 b1 c1 d1 a2 ... d3, and one permutation puts
// them back in order.
__attribute__((target("avx512f,avx512bw"))) static void packsamplesavx512(const sample *samples, std::size_t count,
                                                                          unsigned char *bytes)
{
    const __mmask16 allwords = 0xffff;  // the masked form: g++ 12 warns of the unmasked one's undefined start
    const __m512i inorder = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    std::size_t done = samplesbeforeboundary(samples, count, 64);
    packsamplesportable(samples, done, bytes);
    const std::size_t grouped = done + (count - done) / 64 * 64;
    for (; done < grouped; done += 64) {
        const __m512i *in = reinterpret_cast<const __m512i *>(samples + done);
        __m512i ab = _mm512_packs_epi32(_mm512_loadu_si512(in), _mm512_loadu_si512(in + 1));
        __m512i cd = _mm512_packs_epi32(_mm512_loadu_si512(in + 2), _mm512_loadu_si512(in + 3));
        __m512i packed = _mm512_maskz_permutexvar_epi32(allwords, inorder, _mm512_packus_epi16(ab, cd));
        _mm512_storeu_si512(bytes + done, packed);
    }
    packsamplesavx2(samples + done, count - done, bytes + done);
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
    {"avx512", packsamplesavx512},
#endif
#ifdef HAVE_NEON_PATHS
    {"neon", packsamplesneon},
#endif
};

std::span<const packingpath> packingpaths()
{
#if defined(HAVE_X86_PATHS)
    static const std::size_t usable = usablepaths({__builtin_cpu_supports("sse2"), __builtin_cpu_supports("avx2"),
                                                     __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")});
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
