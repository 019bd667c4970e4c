// Small fixed-width vectors for the block-wise flows, in one place for every
// architecture: GCC and Clang vector extensions (SSE2 on x86-64, NEON on aarch64),
// a plain struct elsewhere. Every operation is the element-wise IEEE operation, so
// each lane's value is the one scalar code gives; nothing here fuses or reorders.
#pragma once

#include <cstring>

namespace simd
{
#if defined(__GNUC__)
using Pair = double __attribute__ ((vector_size (16))); // two doubles: left and right, or two chains
#else
struct Pair
{
    double v[2];
    double& operator[] (int k) noexcept { return v[k]; }
    double operator[] (int k) const noexcept { return v[k]; }
    friend Pair operator+ (Pair x, Pair y) noexcept { return { { x.v[0] + y.v[0], x.v[1] + y.v[1] } }; }
    friend Pair operator- (Pair x, Pair y) noexcept { return { { x.v[0] - y.v[0], x.v[1] - y.v[1] } }; }
    friend Pair operator* (Pair x, Pair y) noexcept { return { { x.v[0] * y.v[0], x.v[1] * y.v[1] } }; }
};
#endif

inline Pair pair (double first, double second) noexcept
{
    Pair v;
    v[0] = first;
    v[1] = second;
    return v;
}

inline Pair splat (double value) noexcept { return pair (value, value); }

// Two consecutive doubles, at any alignment. With the vector extensions this is one
// unaligned vector access that keeps the element type's aliasing (a memcpy may alias
// anything, which makes the compiler reload every pointer after it).
#if defined(__GNUC__)
typedef double UnalignedPair __attribute__ ((vector_size (16), aligned (8)));
inline Pair loadPair (const double* p) noexcept { return *reinterpret_cast<const UnalignedPair*> (p); }
inline void storePair (double* p, Pair v) noexcept { *reinterpret_cast<UnalignedPair*> (p) = v; }
#else
inline Pair loadPair (const double* p) noexcept
{
    Pair v;
    std::memcpy (&v, p, sizeof v);
    return v;
}
inline void storePair (double* p, Pair v) noexcept { std::memcpy (p, &v, sizeof v); }
#endif
} // namespace simd
