#include "widening.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "vectorpaths.h"

// Pixel col's storage starts at byte 12 x col, at or past its own three
// bytes (3 x col), and the bytes of every later pixel lie past that. So the
// pixels are made from the last back to the first, each from bytes that no
// earlier step has overwritten.
static void widenpixelrange(pixel *row, int first, int end, componentsource source)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(row);
    for (int col = end; col-- > first;) {
        const unsigned char *incoming = bytes + 3 * static_cast<std::size_t>(col);
        row[col] = {incoming[source.redindex], incoming[source.greenindex], incoming[source.blueindex]};
    }
}

static void assemblepixelrange(const unsigned char *red, const unsigned char *green, const unsigned char *blue,
                               pixel *row, int first, int end)
{
    for (int col = first; col < end; col++)
        row[col] = {red[col], green[col], blue[col]};
}

// The portable paths store two samples at a time, as the 64-bit word that
// holds them in memory: half as many stores as one sample at a time, with
// no instruction that any one processor lacks.
static std::uint64_t samplepair(std::uint64_t first, std::uint64_t second)
{
    if constexpr (std::endian::native == std::endian::little)
        return first | second << 32;
    else
        return first << 32 | second;
}

// Two pixels, r0 g0 | b0 r1 | g1 b1, as three words.
static void storepixelpair(pixel *out, std::uint64_t redgreen, std::uint64_t bluered, std::uint64_t greenblue)
{
    unsigned char *bytes = reinterpret_cast<unsigned char *>(out);
    std::memcpy(bytes, &redgreen, 8);
    std::memcpy(bytes + 8, &bluered, 8);
    std::memcpy(bytes + 16, &greenblue, 8);
}

static void widenpixelsportable(pixel *row, int width, componentsource source)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(row);
    const std::size_t r = static_cast<std::size_t>(source.redindex);
    const std::size_t g = static_cast<std::size_t>(source.greenindex);
    const std::size_t b = static_cast<std::size_t>(source.blueindex);
    int paired = width - width % 2;
    widenpixelrange(row, paired, width, source);
    for (int col = paired - 2; col >= 0; col -= 2) {
        // The pair's six bytes are all read before its first store.
        const unsigned char *incoming = bytes + 3 * static_cast<std::size_t>(col);
        storepixelpair(row + col, samplepair(incoming[r], incoming[g]), samplepair(incoming[b], incoming[3 + r]),
                       samplepair(incoming[3 + g], incoming[3 + b]));
    }
}

static void assemblepixelsportable(const unsigned char *red, const unsigned char *green,
                                   const unsigned char *blue, pixel *row, int width)
{
    int paired = width - width % 2;
    for (int col = 0; col < paired; col += 2)
        storepixelpair(row + col, samplepair(red[col], green[col]), samplepair(blue[col], red[col + 1]),
                       samplepair(green[col + 1], blue[col + 1]));
    assemblepixelrange(red, green, blue, row, paired, width);
}

#ifdef HAVE_X86_PATHS

// A shuffle mask byte with its top bit set gives a zero byte. A sample's
// four mask bytes, read as the int that x86 stores low byte first, are this
// with the index of the byte that becomes the sample in the low byte.
static const int zeroesabove = static_cast<int>(0x80808000u);

// The shuffle masks that widen a group of pixels (4 for SSSE3, 8 for AVX2)
// into consecutive 16-byte lanes of samples, one int a sample. Sample n of
// the group is colour n % 3 of pixel n / 3, which comes from that pixel's
// byte from[n % 3]; it lands in the low byte of its four, and the mask
// zeroes the other three. Each lane shuffles within the 16 bytes it is
// given: the lanes that hold samples 0 to 11 get the group's bytes from 0,
// those after from byte 8.

static void fillwideningmasks(int *masks, int samples, componentsource source)
{
    const int from[3] = {source.redindex, source.greenindex, source.blueindex};
    for (int n = 0; n < samples; n++) {
        int windowstart = n < 12 ? 0 : 8;
        masks[n] = zeroesabove | (3 * (n / 3) + from[n % 3] - windowstart);
    }
}

// Four pixels at a time: their twelve bytes become three vectors of four
// samples, each byte shuffled straight into the low byte of its sample.
__attribute__((target("ssse3"))) static void widenpixelsssse3(pixel *row, int width, componentsource source)
{
    alignas(16) int masks[12];
    fillwideningmasks(masks, 12, source);
    const __m128i mask0 = _mm_load_si128(reinterpret_cast<const __m128i *>(masks));
    const __m128i mask1 = _mm_load_si128(reinterpret_cast<const __m128i *>(masks + 4));
    const __m128i mask2 = _mm_load_si128(reinterpret_cast<const __m128i *>(masks + 8));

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

// A shuffle mask that puts four given bytes each into the low byte of a
// sample, its other three bytes zero.
__attribute__((target("ssse3"))) static __m128i lowbytemask(int first, int second, int third, int fourth)
{
    return _mm_setr_epi32(zeroesabove | first, zeroesabove | second, zeroesabove | third, zeroesabove | fourth);
}

// Sixteen columns at a time, as four groups of four. Each group's bytes are
// gathered into one vector, r0-r3 g0-g3 b0-b3 (and b0-b3 again), and three
// shuffles spread them into its twelve samples r0 g0 b0 r1 | g1 b1 r2 g2 |
// b2 r3 g3 b3.
__attribute__((target("ssse3"))) static void assemblepixelsssse3(const unsigned char *red,
                                                                 const unsigned char *green,
                                                                 const unsigned char *blue, pixel *row, int width)
{
    const __m128i spread0 = lowbytemask(0, 4, 8, 1);
    const __m128i spread1 = lowbytemask(5, 9, 2, 6);
    const __m128i spread2 = lowbytemask(10, 3, 7, 11);
    int grouped = width - width % 16;
    for (int col = 0; col < grouped; col += 16) {
        __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i *>(red + col));
        __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i *>(green + col));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(blue + col));
        __m128i rglow = _mm_unpacklo_epi32(r, g);   // r0-r3 g0-g3 r4-r7 g4-g7
        __m128i rghigh = _mm_unpackhi_epi32(r, g);  // r8-r11 g8-g11 r12-r15 g12-g15
        __m128i bblow = _mm_unpacklo_epi32(b, b);   // b0-b3 b0-b3 b4-b7 b4-b7
        __m128i bbhigh = _mm_unpackhi_epi32(b, b);  // b8-b11 b8-b11 b12-b15 b12-b15
        const __m128i groups[4] = {_mm_unpacklo_epi64(rglow, bblow), _mm_unpackhi_epi64(rglow, bblow),
                                   _mm_unpacklo_epi64(rghigh, bbhigh), _mm_unpackhi_epi64(rghigh, bbhigh)};
        __m128i *out = reinterpret_cast<__m128i *>(row + col);
        for (int q = 0; q < 4; q++) {
            _mm_storeu_si128(out + 3 * q, _mm_shuffle_epi8(groups[q], spread0));
            _mm_storeu_si128(out + 3 * q + 1, _mm_shuffle_epi8(groups[q], spread1));
            _mm_storeu_si128(out + 3 * q + 2, _mm_shuffle_epi8(groups[q], spread2));
        }
    }
    assemblepixelrange(red, green, blue, row, grouped, width);
}

// Eight pixels at a time, as the four-pixel code does, in twice the width.
// A 256-bit shuffle moves bytes only within each 128-bit half, so each half
// gets a 16-byte window of the group's 24 bytes that holds all it needs.
__attribute__((target("avx2"))) static void widenpixelsavx2(pixel *row, int width, componentsource source)
{
    alignas(32) int masks[24];
    fillwideningmasks(masks, 24, source);
    const __m256i mask0 = _mm256_load_si256(reinterpret_cast<const __m256i *>(masks));
    const __m256i mask1 = _mm256_load_si256(reinterpret_cast<const __m256i *>(masks + 8));
    const __m256i mask2 = _mm256_load_si256(reinterpret_cast<const __m256i *>(masks + 16));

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

// Thirty-two columns at a time, as the sixteen-column code does in each
// 128-bit half: the low half holds the groups of columns 0 to 15, the high
// half those of columns 16 to 31, and each half is stored where its pixels go.
__attribute__((target("avx2"))) static void assemblepixelsavx2(const unsigned char *red,
                                                               const unsigned char *green,
                                                               const unsigned char *blue, pixel *row, int width)
{
    const __m256i spread0 = _mm256_broadcastsi128_si256(lowbytemask(0, 4, 8, 1));
    const __m256i spread1 = _mm256_broadcastsi128_si256(lowbytemask(5, 9, 2, 6));
    const __m256i spread2 = _mm256_broadcastsi128_si256(lowbytemask(10, 3, 7, 11));
    int grouped = width - width % 32;
    for (int col = 0; col < grouped; col += 32) {
        __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(red + col));
        __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(green + col));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(blue + col));
        __m256i rglow = _mm256_unpacklo_epi32(r, g);
        __m256i rghigh = _mm256_unpackhi_epi32(r, g);
        __m256i bblow = _mm256_unpacklo_epi32(b, b);
        __m256i bbhigh = _mm256_unpackhi_epi32(b, b);
        const __m256i groups[4] = {_mm256_unpacklo_epi64(rglow, bblow), _mm256_unpackhi_epi64(rglow, bblow),
                                   _mm256_unpacklo_epi64(rghigh, bbhigh), _mm256_unpackhi_epi64(rghigh, bbhigh)};
        __m128i *out = reinterpret_cast<__m128i *>(row + col);
        for (int q = 0; q < 4; q++) {
            const __m256i spread[3] = {_mm256_shuffle_epi8(groups[q], spread0),
                                       _mm256_shuffle_epi8(groups[q], spread1),
                                       _mm256_shuffle_epi8(groups[q], spread2)};
            for (int k = 0; k < 3; k++) {
                _mm_storeu_si128(out + 3 * q + k, _mm256_castsi256_si128(spread[k]));
                _mm_storeu_si128(out + 12 + 3 * q + k, _mm256_extracti128_si256(spread[k], 1));
            }
        }
    }
    assemblepixelrange(red, green, blue, row, grouped, width);
}

#endif

#ifdef HAVE_NEON_PATHS

// Sixteen pixels from sixteen bytes of each colour: each colour is widened
// to four vectors of samples, and each store interleaves four pixels.
static inline void storepixelsneon(uint8x16_t red, uint8x16_t green, uint8x16_t blue, pixel *out)
{
    const uint16x8_t r[2] = {vmovl_u8(vget_low_u8(red)), vmovl_high_u8(red)};
    const uint16x8_t g[2] = {vmovl_u8(vget_low_u8(green)), vmovl_high_u8(green)};
    const uint16x8_t b[2] = {vmovl_u8(vget_low_u8(blue)), vmovl_high_u8(blue)};
    for (int half = 0; half < 2; half++) {
        uint32x4x3_t low = {{vmovl_u16(vget_low_u16(r[half])), vmovl_u16(vget_low_u16(g[half])),
                             vmovl_u16(vget_low_u16(b[half]))}};
        uint32x4x3_t high = {{vmovl_high_u16(r[half]), vmovl_high_u16(g[half]), vmovl_high_u16(b[half])}};
        vst3q_u32(reinterpret_cast<std::uint32_t *>(out + 8 * half), low);
        vst3q_u32(reinterpret_cast<std::uint32_t *>(out + 8 * half + 4), high);
    }
}

// Sixteen pixels at a time: one load splits their 48 bytes into the 1st,
// 2nd and 3rd bytes of each, all before the first store.
static void widenpixelsneon(pixel *row, int width, componentsource source)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(row);
    int grouped = width - width % 16;
    widenpixelrange(row, grouped, width, source);
    for (int col = grouped - 16; col >= 0; col -= 16) {
        uint8x16x3_t incoming = vld3q_u8(bytes + 3 * static_cast<std::size_t>(col));
        storepixelsneon(incoming.val[source.redindex], incoming.val[source.greenindex], incoming.val[source.blueindex], row + col);
    }
}

static void assemblepixelsneon(const unsigned char *red, const unsigned char *green, const unsigned char *blue,
                               pixel *row, int width)
{
    int grouped = width - width % 16;
    for (int col = 0; col < grouped; col += 16)
        storepixelsneon(vld1q_u8(red + col), vld1q_u8(green + col), vld1q_u8(blue + col), row + col);
    assemblepixelrange(red, green, blue, row, grouped, width);
}

#endif

static const wideningpath paths[] = {
    {"portable", widenpixelsportable, assemblepixelsportable},
#ifdef HAVE_X86_PATHS
    {"ssse3", widenpixelsssse3, assemblepixelsssse3},
    {"avx2", widenpixelsavx2, assemblepixelsavx2},
#endif
#ifdef HAVE_NEON_PATHS
    {"neon", widenpixelsneon, assemblepixelsneon},
#endif
};

std::span<const wideningpath> wideningpaths()
{
#if defined(HAVE_X86_PATHS)
    static const std::size_t usable = usablepaths({__builtin_cpu_supports("ssse3"), __builtin_cpu_supports("avx2")});
#elif defined(HAVE_NEON_PATHS)
    static const std::size_t usable = usablepaths({1});  // AArch64 always has NEON
#else
    static const std::size_t usable = usablepaths({});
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

void assemblepixels(const unsigned char *red, const unsigned char *green, const unsigned char *blue,
                    pixel *row, int width)
{
    chosenpath().assemblepixels(red, green, blue, row, width);
}
