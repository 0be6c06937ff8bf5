#include "widening.h"

#include <array>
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

// The identity order (-rgb): each incoming byte already lies where its
// sample goes, so the vector paths widen it by zero-extension alone.
[[maybe_unused]] static bool isidentity(componentsource source)
{
    return source.redindex == 0 && source.greenindex == 1 && source.blueindex == 2;
}

#ifdef HAVE_X86_PATHS

// The first column whose pixel starts on a 32-byte boundary, where an AVX2
// store is aligned, or width if none does. A store across a cache line
// costs about twice one within it, and widening stores four bytes for each
// it loads: in a row that stays in cache it takes about 1.7 times as long
// with half its stores across lines. A pixel takes 12 bytes and a row starts on
// a multiple of 4, so column c starts gap bytes on when 3c = gap / 4
// (modulo 8), that is c = 3 (gap / 4) modulo 8, as 3 x 3 = 1 modulo 8.
static int firstalignedcolumn(const pixel *row, int width)
{
    const std::uintptr_t gap = (32 - reinterpret_cast<std::uintptr_t>(row) % 32) % 32;
    const int col = static_cast<int>(3 * (gap / 4) % 8);
    return col < width ? col : width;
}

// A shuffle mask byte with its top bit set gives a zero byte. A sample's
// four mask bytes, read as the int that x86 stores low byte first, are this
// with the index of the byte that becomes the sample in the low byte.
static constexpr int zeroesabove = static_cast<int>(0x80808000u);

// The shuffle masks that widen a group of pixels (4 for SSSE3, 8 for AVX2)
// into consecutive 16-byte lanes of samples, one int a sample. Sample n of
// the group is colour n % 3 of pixel n / 3, which comes from that pixel's
// byte from[n % 3]; it lands in the low byte of its four, and the mask
// zeroes the other three. Each lane shuffles within the 16 bytes it is
// given: the lanes that hold samples 0 to 11 get the group's bytes from 0,
// those after from byte 8. SSSE3 takes the first twelve.
struct wideningmasks {
    alignas(32) int masks[24];
};

// The masks of every source, indexed by 3 x r + g, made when the program is
// compiled rather than for each row (about 60 instructions a row saved).
static constexpr std::array<wideningmasks, 9> maketable()
{
    std::array<wideningmasks, 9> table{};
    for (int r = 0; r < 3; r++) {
        for (int g = 0; g < 3; g++) {
            const int from[3] = {r, g, 3 - r - g};
            for (int n = 0; n < 24; n++) {
                int windowstart = n < 12 ? 0 : 8;
                table[static_cast<std::size_t>(3 * r + g)].masks[n] =
                    zeroesabove | (3 * (n / 3) + from[n % 3] - windowstart);
            }
        }
    }
    return table;
}

static constexpr std::array<wideningmasks, 9> wideningmasktable = maketable();

static const int *wideningmasksfor(componentsource source)
{
    return wideningmasktable[static_cast<std::size_t>(3 * source.redindex + source.greenindex)].masks;
}

// Four pixels at a time: their twelve bytes become three vectors of four
// samples, each byte shuffled straight into the low byte of its sample.
// Widens the pixels from first to end, the last first.
__attribute__((target("ssse3"))) static void widenshuffledssse3(pixel *row, int first, int end,
                                                                componentsource source)
{
    const int *masks = wideningmasksfor(source);
    const __m128i mask0 = _mm_load_si128(reinterpret_cast<const __m128i *>(masks));
    const __m128i mask1 = _mm_load_si128(reinterpret_cast<const __m128i *>(masks + 4));
    const __m128i mask2 = _mm_load_si128(reinterpret_cast<const __m128i *>(masks + 8));

    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(row);
    int grouped = end - (end - first) % 4;
    widenpixelrange(row, grouped, end, source);
    for (int col = grouped - 4; col >= first; col -= 4) {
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

// The identity order, sixteen pixels at a time from first to end: their
// 48 bytes are all loaded before the first store, and each 16 become four
// vectors of samples by interleaving with zeros (SSSE3 has no
// zero-extending load).
__attribute__((target("ssse3"))) static void widenidentityssse3(pixel *row, int first, int end)
{
    const __m128i zero = _mm_setzero_si128();
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(row);
    for (int col = end - 16; col >= first; col -= 16) {
        const __m128i *incoming = reinterpret_cast<const __m128i *>(bytes + 3 * static_cast<std::size_t>(col));
        const __m128i loaded[3] = {_mm_loadu_si128(incoming), _mm_loadu_si128(incoming + 1),
                                   _mm_loadu_si128(incoming + 2)};
        __m128i *out = reinterpret_cast<__m128i *>(row + col);
        for (int k = 0; k < 3; k++) {
            __m128i low = _mm_unpacklo_epi8(loaded[k], zero);
            __m128i high = _mm_unpackhi_epi8(loaded[k], zero);
            _mm_storeu_si128(out + 4 * k, _mm_unpacklo_epi16(low, zero));
            _mm_storeu_si128(out + 4 * k + 1, _mm_unpackhi_epi16(low, zero));
            _mm_storeu_si128(out + 4 * k + 2, _mm_unpacklo_epi16(high, zero));
            _mm_storeu_si128(out + 4 * k + 3, _mm_unpackhi_epi16(high, zero));
        }
    }
}

// The pixels short of a whole group of the identity loop, at the row's
// end, are widened first, by the shuffles.
__attribute__((target("ssse3"))) static void widenpixelsssse3(pixel *row, int width, componentsource source)
{
    int identityend = isidentity(source) ? width - width % 16 : 0;
    widenshuffledssse3(row, identityend, width, source);
    widenidentityssse3(row, 0, identityend);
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
struct shufflemasks {
    __m256i mask[3];
};

__attribute__((target("avx2"))) static shufflemasks shufflemasksfor(componentsource source)
{
    const int *masks = wideningmasksfor(source);
    return {{_mm256_load_si256(reinterpret_cast<const __m256i *>(masks)),
             _mm256_load_si256(reinterpret_cast<const __m256i *>(masks + 8)),
             _mm256_load_si256(reinterpret_cast<const __m256i *>(masks + 16))}};
}

// The group's bytes at incoming, its samples to out.
__attribute__((target("avx2"), always_inline)) static inline void widenshuffledgroup(const unsigned char *incoming,
                                                                                    __m256i *out,
                                                                                    const shufflemasks &masks)
{
    __m128i firstbytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(incoming));
    __m128i secondbytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(incoming + 8));
    __m256i firstfirst = _mm256_broadcastsi128_si256(firstbytes);
    __m256i firstsecond = _mm256_inserti128_si256(_mm256_castsi128_si256(firstbytes), secondbytes, 1);
    __m256i secondsecond = _mm256_broadcastsi128_si256(secondbytes);
    _mm256_storeu_si256(out, _mm256_shuffle_epi8(firstfirst, masks.mask[0]));
    _mm256_storeu_si256(out + 1, _mm256_shuffle_epi8(firstsecond, masks.mask[1]));
    _mm256_storeu_si256(out + 2, _mm256_shuffle_epi8(secondsecond, masks.mask[2]));
}

// The groups from first to end (a whole number of them), the last first.
// One offset steps through both bytes and samples (a group's bytes lie at
// 3 x its column, its samples at 12 x). Unrolled, the loop took fewer
// instructions but longer: g++ then builds the three windows from one load
// with register shuffles, which compete with the widening's own shuffles.
__attribute__((target("avx2"))) static void widenshuffledavx2(pixel *row, int first, int end,
                                                              const shufflemasks &masks)
{
    const unsigned char *firstbytesin =
        reinterpret_cast<const unsigned char *>(row) + 3 * static_cast<std::size_t>(first);
    unsigned char *firstsamplesout = reinterpret_cast<unsigned char *>(row + first);
    for (std::ptrdiff_t offset = 3 * static_cast<std::ptrdiff_t>(end - 8 - first); offset >= 0; offset -= 24)
        widenshuffledgroup(firstbytesin + offset, reinterpret_cast<__m256i *>(firstsamplesout + 4 * offset), masks);
}

// The identity order, eight pixels a group at col: each eight bytes become
// eight samples in one zero-extending load, and all the loads come before
// the first store.
template <int groups>
__attribute__((target("avx2"), always_inline)) static inline void widenidentitygroups(pixel *row, int col)
{
    const unsigned char *incoming =
        reinterpret_cast<const unsigned char *>(row) + 3 * static_cast<std::size_t>(col);
    __m256i widened[12];
    for (int k = 0; k < 3 * groups; k++)
        widened[k] = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(incoming + 8 * k)));
    __m256i *out = reinterpret_cast<__m256i *>(row + col);
    for (int k = 0; k < 3 * groups; k++)
        _mm256_storeu_si256(out + k, widened[k]);
}

// The identity order's groups from first to end (a whole number of them),
// the last first: those short of a whole 32 pixels one at a time, then four
// a step, twelve loads and twelve stores.
__attribute__((target("avx2"))) static void widenidentityavx2(pixel *row, int first, int end)
{
    int col = end;
    while ((col - first) % 32 != 0) {
        col -= 8;
        widenidentitygroups<1>(row, col);
    }
    while (col > first) {
        col -= 32;
        widenidentitygroups<4>(row, col);
    }
}

// One group of eight pixels from col, in either form.
__attribute__((target("avx2"))) static void widengroupavx2(pixel *row, int col, bool identity,
                                                           const shufflemasks &masks)
{
    if (identity)
        widenidentitygroups<1>(row, col);
    else
        widenshuffledgroup(reinterpret_cast<const unsigned char *>(row) + 3 * static_cast<std::size_t>(col),
                           reinterpret_cast<__m256i *>(row + col), masks);
}

// The groups start at the first column whose pixel starts on a 32-byte
// boundary, so that every store of theirs is aligned. In a row of 16 pixels
// or more, the pixels short of a whole group at its end are widened first,
// as the group of the last eight pixels, and those before the first
// boundary last, as the group of the first eight: each reads only bytes
// that no store before it has reached, and writes again the same samples
// where it overlaps the aligned groups. (Pixel 0 alone, when the boundary
// is at pixel 1, is done by itself: the group at 1 has stored over the
// first group's bytes by then.)
__attribute__((target("avx2"))) static void widenpixelsavx2(pixel *row, int width, componentsource source)
{
    const bool identity = isidentity(source);
    const shufflemasks masks = shufflemasksfor(source);
    if (width < 16) {
        int grouped = width - width % 8;
        widenpixelrange(row, grouped, width, source);
        if (grouped > 0)
            widengroupavx2(row, 0, identity, masks);
        return;
    }
    int first = firstalignedcolumn(row, width);
    int grouped = width - (width - first) % 8;
    if (grouped < width)
        widengroupavx2(row, width - 8, identity, masks);
    if (identity)
        widenidentityavx2(row, first, grouped);
    else
        widenshuffledavx2(row, first, grouped, masks);
    if (first >= 2)
        widengroupavx2(row, 0, identity, masks);
    else
        widenpixelrange(row, 0, first, source);
}

// Thirty-two columns at a time, as eight groups of four. A permutation of
// each colour's 32 bytes, as 32-bit words, and two rounds of interleaving
// give four vectors, each with the bytes of a group in one 128-bit half
// (r0-r3 g0-g3 b0-b3 b0-b3) and those of the next group in the other. Three
// shuffles of such a pair of groups, or of one of them in both halves, give
// its 24 samples, 8 a vector, stored whole.
struct assemblingmasks {
    __m256i pairs;
    __m256i firsteight;   // the pair's first eight samples, all from its first group
    __m256i middleeight;  // the next eight, from both
    __m256i lasteight;    // the last eight, all from its second group
};

__attribute__((target("avx2"), always_inline)) static inline void assemblecolumnsavx2(
    const unsigned char *red, const unsigned char *green, const unsigned char *blue, pixel *row, int col,
    const assemblingmasks &masks)
{
    __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(red + col));
    __m256i g = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(green + col));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(blue + col));
    r = _mm256_permutevar8x32_epi32(r, masks.pairs);  // columns 0-3 8-11 16-19 24-27 | 4-7 12-15 20-23 28-31
    g = _mm256_permutevar8x32_epi32(g, masks.pairs);
    b = _mm256_permutevar8x32_epi32(b, masks.pairs);
    __m256i rglow = _mm256_unpacklo_epi32(r, g);
    __m256i rghigh = _mm256_unpackhi_epi32(r, g);
    __m256i bblow = _mm256_unpacklo_epi32(b, b);
    __m256i bbhigh = _mm256_unpackhi_epi32(b, b);
    const __m256i groups[4] = {_mm256_unpacklo_epi64(rglow, bblow), _mm256_unpackhi_epi64(rglow, bblow),
                               _mm256_unpacklo_epi64(rghigh, bbhigh), _mm256_unpackhi_epi64(rghigh, bbhigh)};
    __m256i *out = reinterpret_cast<__m256i *>(row + col);
    for (int q = 0; q < 4; q++) {
        __m256i firstgroup = _mm256_permute4x64_epi64(groups[q], 0x44);   // both halves the 1st group
        __m256i secondgroup = _mm256_permute4x64_epi64(groups[q], 0xee);  // both halves the 2nd
        _mm256_storeu_si256(out + 3 * q, _mm256_shuffle_epi8(firstgroup, masks.firsteight));
        _mm256_storeu_si256(out + 3 * q + 1, _mm256_shuffle_epi8(groups[q], masks.middleeight));
        _mm256_storeu_si256(out + 3 * q + 2, _mm256_shuffle_epi8(secondgroup, masks.lasteight));
    }
}

// The groups start at the first column whose pixel starts on a 32-byte
// boundary, so that every store of theirs is aligned. In a row of 32
// columns or more, those before the first boundary and those short of a
// whole group at the end are assembled as the groups of the first and the
// last 32 columns, which set again the same pixels where they overlap the
// others.
__attribute__((target("avx2"))) static void assemblepixelsavx2(const unsigned char *red,
                                                               const unsigned char *green,
                                                               const unsigned char *blue, pixel *row, int width)
{
    const assemblingmasks masks = {_mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7),
                                   _mm256_setr_m128i(lowbytemask(0, 4, 8, 1), lowbytemask(5, 9, 2, 6)),
                                   _mm256_setr_m128i(lowbytemask(10, 3, 7, 11), lowbytemask(0, 4, 8, 1)),
                                   _mm256_setr_m128i(lowbytemask(5, 9, 2, 6), lowbytemask(10, 3, 7, 11))};
    if (width < 32) {
        assemblepixelrange(red, green, blue, row, 0, width);
        return;
    }
    int first = firstalignedcolumn(row, width);
    int grouped = first + (width - first) / 32 * 32;
    if (first > 0)
        assemblecolumnsavx2(red, green, blue, row, 0, masks);
    for (int col = first; col < grouped; col += 32)
        assemblecolumnsavx2(red, green, blue, row, col, masks);
    if (grouped < width)
        assemblecolumnsavx2(red, green, blue, row, width - 32, masks);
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

// The identity order, sixteen pixels at a time from first to end: a
// table lookup zero-extends four bytes into four samples, as an index past
// the table gives a zero byte. All 48 bytes of the group are loaded before
// its first store.
static void widenidentityneon(pixel *row, int first, int end)
{
    static const std::uint8_t spread[4][16] = {
        {0, 255, 255, 255, 1, 255, 255, 255, 2, 255, 255, 255, 3, 255, 255, 255},
        {4, 255, 255, 255, 5, 255, 255, 255, 6, 255, 255, 255, 7, 255, 255, 255},
        {8, 255, 255, 255, 9, 255, 255, 255, 10, 255, 255, 255, 11, 255, 255, 255},
        {12, 255, 255, 255, 13, 255, 255, 255, 14, 255, 255, 255, 15, 255, 255, 255},
    };
    const uint8x16_t quarter[4] = {vld1q_u8(spread[0]), vld1q_u8(spread[1]), vld1q_u8(spread[2]),
                                   vld1q_u8(spread[3])};
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(row);
    for (int col = end - 16; col >= first; col -= 16) {
        const unsigned char *incoming = bytes + 3 * static_cast<std::size_t>(col);
        const uint8x16_t loaded[3] = {vld1q_u8(incoming), vld1q_u8(incoming + 16), vld1q_u8(incoming + 32)};
        std::uint32_t *out = reinterpret_cast<std::uint32_t *>(row + col);
        for (int k = 0; k < 3; k++)
            for (int q = 0; q < 4; q++)
                vst1q_u32(out + 16 * k + 4 * q, vreinterpretq_u32_u8(vqtbl1q_u8(loaded[k], quarter[q])));
    }
}

// Sixteen pixels at a time: one load splits their 48 bytes into the 1st,
// 2nd and 3rd bytes of each, all before the first store (the identity
// order takes the table lookups above).
static void widenpixelsneon(pixel *row, int width, componentsource source)
{
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(row);
    int grouped = width - width % 16;
    widenpixelrange(row, grouped, width, source);
    if (isidentity(source)) {
        widenidentityneon(row, 0, grouped);
        return;
    }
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
