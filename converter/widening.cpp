#include "widening.h"

#include <cstddef>
#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define HAVE_VECTOR_PATHS 1
#include <immintrin.h>
#endif

// Pixel col's storage starts at byte 12 x col, at or past its own three
// bytes (3 x col), and the bytes of every later pixel lie past that. So the
// pixels are made from the last back to the first, each from bytes that no
// earlier step has overwritten; the samples of a sample row likewise.
static void widenpixelrange(pixel *row, int first, int end, componentsource source)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(row);
    for (int col = end; col-- > first;) {
        const unsigned char *incoming = bytes + 3 * static_cast<std::size_t>(col);
        const sample from[3] = {incoming[0], incoming[1], incoming[2]};
        row[col] = {from[source.r], from[source.g], from[source.b]};
    }
}

static void widensamplerange(sample *row, int first, int end)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(row);
    for (int col = end; col-- > first;)
        row[col] = bytes[col];
}

static void assemblepixelrange(const sample *red, const sample *green, const sample *blue, pixel *row,
                               int first, int end)
{
    for (int col = first; col < end; col++)
        row[col] = {red[col], green[col], blue[col]};
}

static void widenpixelsportable(pixel *row, int width, componentsource source)
{
    widenpixelrange(row, 0, width, source);
}

static void widensamplesportable(sample *row, int count)
{
    widensamplerange(row, 0, count);
}

static void assemblepixelsportable(const sample *red, const sample *green, const sample *blue, pixel *row,
                                   int width)
{
    assemblepixelrange(red, green, blue, row, 0, width);
}

#ifdef HAVE_VECTOR_PATHS

// The shuffle masks that widen a group of pixels (4 for SSSE3, 8 for AVX2)
// into consecutive 16-byte lanes of samples. Sample n of the group is colour
// n % 3 of pixel n / 3, which comes from that pixel's byte from[n % 3]; it
// lands in the low byte of its four, and the mask zeroes the other three.
// Each lane shuffles within the 16 bytes it is given: the lanes that hold
// samples 0 to 11 get the group's bytes from 0, those after from byte 8.
static void fillwideningmasks(char *masks, int samples, componentsource source)
{
    const int from[3] = {source.r, source.g, source.b};
    for (int n = 0; n < samples; n++) {
        int windowstart = n < 12 ? 0 : 8;
        for (int k = 0; k < 4; k++)
            masks[4 * n + k] = k == 0 ? static_cast<char>(3 * (n / 3) + from[n % 3] - windowstart) : '\x80';
    }
}

// Four pixels at a time: their twelve bytes become three vectors of four
// samples, each byte shuffled straight into the low byte of its sample.
__attribute__((target("ssse3"))) static void widenpixelsssse3(pixel *row, int width, componentsource source)
{
    alignas(16) char masks[3 * 16];
    fillwideningmasks(masks, 12, source);
    const __m128i mask0 = _mm_load_si128(reinterpret_cast<const __m128i *>(masks));
    const __m128i mask1 = _mm_load_si128(reinterpret_cast<const __m128i *>(masks + 16));
    const __m128i mask2 = _mm_load_si128(reinterpret_cast<const __m128i *>(masks + 32));

    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(row);
    int grouped = width - width % 4;
    widenpixelrange(row, grouped, width, source);
    for (int col = grouped - 4; col >= 0; col -= 4) {
        // Exactly the group's twelve bytes: nothing past the row is read.
        const unsigned char *incoming = bytes + 3 * static_cast<std::size_t>(col);
        int last4;
        std::memcpy(&last4, incoming + 8, sizeof last4);
        __m128i group = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(incoming)),
                                           _mm_cvtsi32_si128(last4));
        __m128i *out = reinterpret_cast<__m128i *>(row + col);
        _mm_storeu_si128(out, _mm_shuffle_epi8(group, mask0));
        _mm_storeu_si128(out + 1, _mm_shuffle_epi8(group, mask1));
        _mm_storeu_si128(out + 2, _mm_shuffle_epi8(group, mask2));
    }
}

// Sixteen samples at a time, zero-extended from bytes.
__attribute__((target("ssse3"))) static void widensamplesssse3(sample *row, int count)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(row);
    const __m128i zero = _mm_setzero_si128();
    int grouped = count - count % 16;
    widensamplerange(row, grouped, count);
    for (int col = grouped - 16; col >= 0; col -= 16) {
        __m128i group = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + col));
        __m128i low = _mm_unpacklo_epi8(group, zero);
        __m128i high = _mm_unpackhi_epi8(group, zero);
        __m128i *out = reinterpret_cast<__m128i *>(row + col);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(low, zero));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(low, zero));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(high, zero));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(high, zero));
    }
}

// Four columns at a time: three vectors of red, green and blue become three
// vectors of pixels, r0 g0 b0 r1 | g1 b1 r2 g2 | b2 r3 g3 b3.
__attribute__((target("ssse3"))) static void assemblepixelsssse3(const sample *red, const sample *green,
                                                                 const sample *blue, pixel *row, int width)
{
    int grouped = width - width % 4;
    for (int col = 0; col < grouped; col += 4) {
        __m128 r = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(red + col)));
        __m128 g = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(green + col)));
        __m128 b = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i *>(blue + col)));
        __m128 rglow = _mm_unpacklo_ps(r, g);                             // r0 g0 r1 g1
        __m128 rghigh = _mm_unpackhi_ps(r, g);                            // r2 g2 r3 g3
        __m128 b0r1 = _mm_shuffle_ps(b, r, _MM_SHUFFLE(1, 1, 0, 0));      // b0 b0 r1 r1
        __m128 g1b1 = _mm_shuffle_ps(g, b, _MM_SHUFFLE(1, 1, 1, 1));      // g1 g1 b1 b1
        __m128 b2r3 = _mm_shuffle_ps(b, r, _MM_SHUFFLE(3, 3, 2, 2));      // b2 b2 r3 r3
        __m128 g3b3 = _mm_shuffle_ps(g, b, _MM_SHUFFLE(3, 3, 3, 3));      // g3 g3 b3 b3
        __m128i *out = reinterpret_cast<__m128i *>(row + col);
        _mm_storeu_si128(out, _mm_castps_si128(_mm_shuffle_ps(rglow, b0r1, _MM_SHUFFLE(2, 0, 1, 0))));
        _mm_storeu_si128(out + 1, _mm_castps_si128(_mm_shuffle_ps(g1b1, rghigh, _MM_SHUFFLE(1, 0, 2, 0))));
        _mm_storeu_si128(out + 2, _mm_castps_si128(_mm_shuffle_ps(b2r3, g3b3, _MM_SHUFFLE(2, 0, 2, 0))));
    }
    assemblepixelrange(red, green, blue, row, grouped, width);
}

// Eight pixels at a time, as the four-pixel code does, in twice the width.
// A 256-bit shuffle moves bytes only within each 128-bit half, so each half
// gets a 16-byte window of the group's 24 bytes that holds all it needs.
__attribute__((target("avx2"))) static void widenpixelsavx2(pixel *row, int width, componentsource source)
{
    alignas(32) char masks[3 * 32];
    fillwideningmasks(masks, 24, source);
    const __m256i mask0 = _mm256_load_si256(reinterpret_cast<const __m256i *>(masks));
    const __m256i mask1 = _mm256_load_si256(reinterpret_cast<const __m256i *>(masks + 32));
    const __m256i mask2 = _mm256_load_si256(reinterpret_cast<const __m256i *>(masks + 64));

    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(row);
    int grouped = width - width % 8;
    widenpixelrange(row, grouped, width, source);
    for (int col = grouped - 8; col >= 0; col -= 8) {
        const unsigned char *incoming = bytes + 3 * static_cast<std::size_t>(col);
        __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i *>(incoming));
        __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i *>(incoming + 8));
        __m256i firstfirst = _mm256_broadcastsi128_si256(first);
        __m256i firstsecond = _mm256_inserti128_si256(_mm256_castsi128_si256(first), second, 1);
        __m256i secondsecond = _mm256_broadcastsi128_si256(second);
        __m256i *out = reinterpret_cast<__m256i *>(row + col);
        _mm256_storeu_si256(out, _mm256_shuffle_epi8(firstfirst, mask0));
        _mm256_storeu_si256(out + 1, _mm256_shuffle_epi8(firstsecond, mask1));
        _mm256_storeu_si256(out + 2, _mm256_shuffle_epi8(secondsecond, mask2));
    }
}

// Thirty-two samples at a time; all 32 bytes are loaded before the first
// store, which at the start of the row lands on them.
__attribute__((target("avx2"))) static void widensamplesavx2(sample *row, int count)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(row);
    int grouped = count - count % 32;
    widensamplerange(row, grouped, count);
    for (int col = grouped - 32; col >= 0; col -= 32) {
        __m256i group = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + col));
        __m128i low = _mm256_castsi256_si128(group);
        __m128i high = _mm256_extracti128_si256(group, 1);
        __m256i *out = reinterpret_cast<__m256i *>(row + col);
        _mm256_storeu_si256(out, _mm256_cvtepu8_epi32(low));
        _mm256_storeu_si256(out + 1, _mm256_cvtepu8_epi32(_mm_srli_si128(low, 8)));
        _mm256_storeu_si256(out + 2, _mm256_cvtepu8_epi32(high));
        _mm256_storeu_si256(out + 3, _mm256_cvtepu8_epi32(_mm_srli_si128(high, 8)));
    }
}

// Eight columns at a time. One index spreads all three colours across an
// output vector at once (the colour that belongs at each place is then
// picked by two blends): r0 g0 b0 r1 g1 b1 r2 g2 | b2 r3 g3 b3 r4 g4 b4 r5 |
// g5 b5 r6 g6 b6 r7 g7 b7.
__attribute__((target("avx2"))) static void assemblepixelsavx2(const sample *red, const sample *green,
                                                               const sample *blue, pixel *row, int width)
{
    const __m256i spread0 = _mm256_setr_epi32(0, 0, 0, 1, 1, 1, 2, 2);
    const __m256i spread1 = _mm256_setr_epi32(2, 3, 3, 3, 4, 4, 4, 5);
    const __m256i spread2 = _mm256_setr_epi32(5, 5, 6, 6, 6, 7, 7, 7);
    const int secondthird = 0x92, lastthird = 0x24;  // places 1 4 7 and 2 5 of each vector
    int grouped = width - width % 8;
    for (int col = 0; col < grouped; col += 8) {
        __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(red + col));
        __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(green + col));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(blue + col));
        __m256i out0 = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(r, spread0),
                                          _mm256_permutevar8x32_epi32(g, spread0), secondthird);
        out0 = _mm256_blend_epi32(out0, _mm256_permutevar8x32_epi32(b, spread0), lastthird);
        __m256i out1 = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(b, spread1),
                                          _mm256_permutevar8x32_epi32(r, spread1), secondthird);
        out1 = _mm256_blend_epi32(out1, _mm256_permutevar8x32_epi32(g, spread1), lastthird);
        __m256i out2 = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(g, spread2),
                                          _mm256_permutevar8x32_epi32(b, spread2), secondthird);
        out2 = _mm256_blend_epi32(out2, _mm256_permutevar8x32_epi32(r, spread2), lastthird);
        __m256i *out = reinterpret_cast<__m256i *>(row + col);
        _mm256_storeu_si256(out, out0);
        _mm256_storeu_si256(out + 1, out1);
        _mm256_storeu_si256(out + 2, out2);
    }
    assemblepixelrange(red, green, blue, row, grouped, width);
}

#endif

static const wideningpath paths[] = {
    {"portable", widenpixelsportable, widensamplesportable, assemblepixelsportable},
#ifdef HAVE_VECTOR_PATHS
    {"ssse3", widenpixelsssse3, widensamplesssse3, assemblepixelsssse3},
    {"avx2", widenpixelsavx2, widensamplesavx2, assemblepixelsavx2},
#endif
};

std::span<const wideningpath> wideningpaths()
{
#ifdef HAVE_VECTOR_PATHS
    // The paths are usable up to the first the processor lacks.
    static const std::size_t usable = !__builtin_cpu_supports("ssse3") ? 1
                                      : !__builtin_cpu_supports("avx2") ? 2
                                                                        : 3;
#else
    static const std::size_t usable = 1;
#endif
    return {paths, usable};
}

static const wideningpath &chosenpath()
{
    static const wideningpath &chosen = wideningpaths().back();
    return chosen;
}

void widenpixels(pixel *row, int width, componentsource source)
{
    chosenpath().widenpixels(row, width, source);
}

void widensamples(sample *row, int count)
{
    chosenpath().widensamples(row, count);
}

void assemblepixels(const sample *red, const sample *green, const sample *blue, pixel *row, int width)
{
    chosenpath().assemblepixels(red, green, blue, row, width);
}
