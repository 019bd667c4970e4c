// Fixed-width vectors for the block-wise flows, in one place for every architecture:
// GCC and Clang vector extensions, which are SSE2 on x86-64 and NEON on aarch64.
// Every operation is the element-wise IEEE operation, so each lane's value is the
// one scalar code gives; nothing here fuses or reorders (the build passes
// -ffp-contract=off on every target). Comparisons give -1 (all bits set) in the
// lanes where they hold and 0 elsewhere.
#pragma once

#if ! defined(__GNUC__)
#error "the block-wise flows need the GCC / Clang vector extensions"
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <type_traits>

namespace simd
{
typedef double Pair __attribute__ ((vector_size (16))); // two doubles: left and right, or two chains
typedef float Float4 __attribute__ ((vector_size (16)));
typedef float Float2 __attribute__ ((vector_size (8)));
typedef int Int4 __attribute__ ((vector_size (16)));

inline Pair pair (double first, double second) noexcept { return Pair { first, second }; }
inline Pair splat (double value) noexcept { return pair (value, value); }

// Two consecutive doubles, at any alignment: one unaligned vector access that keeps
// the element type's aliasing (a memcpy or a may-alias type may alias anything, which
// makes the compiler reload every pointer after it).
typedef double UnalignedPair __attribute__ ((vector_size (16), aligned (8)));
inline Pair loadPair (const double* p) noexcept { return *reinterpret_cast<const UnalignedPair*> (p); }
inline void storePair (double* p, Pair v) noexcept { *reinterpret_cast<UnalignedPair*> (p) = v; }

// A frame of a two-channel buffer as the blocks' arithmetic sees it: one channel's
// double, or both channels as a Pair (left at p[0], right at p[1]).
template <class Frame>
inline Frame load (const double* p) noexcept
{
    if constexpr (std::is_same_v<Frame, Pair>)
        return loadPair (p);
    else
        return *p;
}
inline void store (double* p, double v) noexcept { *p = v; }
inline void store (double* p, Pair v) noexcept { storePair (p, v); }

template <class Frame>
inline Frame broadcast (double v) noexcept
{
    if constexpr (std::is_same_v<Frame, Pair>)
        return splat (v);
    else
        return v;
}

inline Float4 splat4 (float value) noexcept { return Float4 { value, value, value, value }; }
inline Int4 splat4 (int value) noexcept { return Int4 { value, value, value, value }; }

// Whether every lane of a comparison's mask is set.
inline bool allSet (Int4 mask) noexcept
{
#if defined(__SSE2__)
    return _mm_movemask_ps ((__m128) mask) == 0xf;
#else
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
#endif
}

// Lanes of a where mask is set, of b elsewhere.
inline Float4 select (Int4 mask, Float4 a, Float4 b) noexcept { return (Float4) ((mask & (Int4) a) | (~mask & (Int4) b)); }

// Truncation toward zero (in range), and back.
inline Int4 truncate (Float4 v) noexcept { return __builtin_convertvector(v, Int4); }
inline Float4 toFloat (Int4 v) noexcept { return __builtin_convertvector(v, Float4); }
// m limited to 0 ... 1: above 1 gives 1, then below 0 gives 0; a comparison that
// fails (also for a NaN) keeps m. On x86 this is minss and maxss with the bound
// first, which the compiler does not find in the portable form.
inline float clampUnit (float m) noexcept
{
#if defined(__SSE2__)
    return _mm_cvtss_f32 (_mm_max_ss (_mm_setzero_ps(), _mm_min_ss (_mm_set_ss (1.0f), _mm_set_ss (m))));
#else
    m = 1.0f < m ? 1.0f : m;
    return 0.0f > m ? 0.0f : m;
#endif
}

// Four doubles: one AVX register in the functions built for AVX2 (simd::wide), two
// 128-bit registers elsewhere. Lane masks for __builtin_shuffle and comparisons.
typedef double Quad __attribute__ ((vector_size (32)));
typedef long long Mask2 __attribute__ ((vector_size (16)));
typedef long long Mask4 __attribute__ ((vector_size (32)));
typedef double UnalignedQuad __attribute__ ((vector_size (32), aligned (8)));
// (Inlined only; GCC's note on the calling convention of 32-byte vectors without AVX
// does not apply.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
[[gnu::always_inline]] inline Quad loadQuad (const double* p) noexcept { return *reinterpret_cast<const UnalignedQuad*> (p); }
[[gnu::always_inline]] inline void storeQuad (double* p, Quad v) noexcept { *reinterpret_cast<UnalignedQuad*> (p) = v; }
#pragma GCC diagnostic pop

// Whether the process may take the AVX2 paths: the processor has AVX2 and the
// environment variable AMBREL_NO_AVX2 is not set (so the tests can run both paths).
// Decided once, before main.
bool wideVectorsAvailable() noexcept;
#if defined(__x86_64__)
inline const bool wide = wideVectorsAvailable();
#else
inline constexpr bool wide = false;
#endif
} // namespace simd
