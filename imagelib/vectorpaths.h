// Which vector code this build compiles, for the kernels that have a path
// per instruction set (packing here, widening in the converter). x86 chooses
// among its paths when the program starts; AArch64 always has NEON. A build
// configured with PPMWRAP_VECTOR=0 compiles the portable paths alone.
#ifndef VECTORPATHS_H
#define VECTORPATHS_H

#ifndef PPMWRAP_VECTOR
#define PPMWRAP_VECTOR 1
#endif

#if PPMWRAP_VECTOR && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define HAVE_X86_PATHS 1
#include <immintrin.h>
#elif PPMWRAP_VECTOR && defined(__GNUC__) && defined(__aarch64__) && defined(__AARCH64EL__)
// Little-endian only: the packing path reads each sample's low byte as the
// first of its four.
#define HAVE_NEON_PATHS 1
#include <arm_neon.h>
#endif

#include <cstddef>
#include <initializer_list>

// How many of a kernel's paths this processor can run. A kernel lists its
// portable path first, then a path for each instruction set in turn, each
// set taking in the one before; has holds, in that order, nonzero where the
// processor has the set. The paths are usable up to the first it lacks.
inline std::size_t usablepaths(std::initializer_list<int> has)
{
    std::size_t usable = 1;
    for (int present : has) {
        if (!present)
            break;
        usable++;
    }
    return usable;
}

#endif
