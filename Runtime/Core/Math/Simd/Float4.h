// A four-lane float vector and the few operations the transform kernels are written in. The
// instruction set is chosen by the compiler's predefined macros: NEON on arm64, SSE2 on
// x86-64 (with FMA instructions when the including file enables them and defines
// VELTA_FLOAT4_WITH_FMA), and plain scalar code elsewhere. MulAdd is always a true fused
// multiply-add, so every variant gives the same bits.
//
// Each variant lives in its own inline namespace, so translation units compiled for
// different instruction sets can be linked into one program without their inline functions
// being merged. Not meant for general use: include it only in kernel translation units.

#include <cmath>
#include <cstring>

#if defined(__aarch64__)
#define VELTA_FLOAT4_NAMESPACE float4_neon
#elif defined(__SSE2__) && (defined(VELTA_FLOAT4_WITH_FMA) || defined(__FMA__))
#define VELTA_FLOAT4_NAMESPACE float4_sse_fma
#elif defined(__SSE2__)
#define VELTA_FLOAT4_NAMESPACE float4_sse2
#else
#define VELTA_FLOAT4_NAMESPACE float4_scalar
#endif

#if defined(__aarch64__) && !defined(VELTA_FLOAT4_NEON_DEFINED)
#define VELTA_FLOAT4_NEON_DEFINED
#include <arm_neon.h>

namespace simd
{
inline namespace float4_neon
{
struct float4
{
    float32x4_t v;
};

inline float4 Load4(const float* p)
{
    return {vld1q_f32(p)};
}
inline float4 Load3(const float* p)
{
    return {vcombine_f32(vld1_f32(p), vld1_lane_f32(p + 2, vdup_n_f32(0.0f), 0))};
}
inline void Store4(float* p, float4 a)
{
    vst1q_f32(p, a.v);
}
inline void Store3(float* p, float4 a)
{
    vst1_f32(p, vget_low_f32(a.v));
    vst1q_lane_f32(p + 2, a.v, 2);
}
template <int Lane>
inline float4 Splat(float4 a)
{
    return {vdupq_laneq_f32(a.v, Lane)};
}
inline float4 Splat(float s)
{
    return {vdupq_n_f32(s)};
}
inline float4 Add(float4 a, float4 b)
{
    return {vaddq_f32(a.v, b.v)};
}
inline float4 Mul(float4 a, float4 b)
{
    return {vmulq_f32(a.v, b.v)};
}
// a * b + c with one rounding.
inline float4 MulAdd(float4 a, float4 b, float4 c)
{
    return {vfmaq_f32(c.v, a.v, b.v)};
}
// Lanes x, y, z of xyz and lane w of w.
inline float4 WithW(float4 xyz, float4 w)
{
    return {vcopyq_laneq_f32(xyz.v, 3, w.v, 3)};
}
} // namespace float4_neon
} // namespace simd

#elif defined(__SSE2__) && (defined(VELTA_FLOAT4_WITH_FMA) || defined(__FMA__)) &&                 \
    !defined(VELTA_FLOAT4_SSE_FMA_DEFINED)
#define VELTA_FLOAT4_SSE_FMA_DEFINED
#include <immintrin.h>

namespace simd
{
inline namespace float4_sse_fma
{
#include "Runtime/Core/Math/Simd/Float4Sse.inl"
inline float4 MulAdd(float4 a, float4 b, float4 c)
{
    return {_mm_fmadd_ps(a.v, b.v, c.v)};
}
} // namespace float4_sse_fma
} // namespace simd

#elif defined(__SSE2__) && !(defined(VELTA_FLOAT4_WITH_FMA) || defined(__FMA__)) &&                \
    !defined(VELTA_FLOAT4_SSE2_DEFINED)
#define VELTA_FLOAT4_SSE2_DEFINED
#include <emmintrin.h>

namespace simd
{
inline namespace float4_sse2
{
#include "Runtime/Core/Math/Simd/Float4Sse.inl"
// Without FMA instructions each lane is fused by the C library (exact, but slow); the kernel
// dispatch picks the FMA variant on every processor that has it.
inline float4 MulAdd(float4 a, float4 b, float4 c)
{
    alignas(16) float la[4], lb[4], lc[4];
    _mm_store_ps(la, a.v);
    _mm_store_ps(lb, b.v);
    _mm_store_ps(lc, c.v);
    for (int i = 0; i < 4; ++i)
        lc[i] = std::fma(la[i], lb[i], lc[i]);
    return {_mm_load_ps(lc)};
}
} // namespace float4_sse2
} // namespace simd

#elif !defined(__aarch64__) && !defined(__SSE2__) && !defined(VELTA_FLOAT4_SCALAR_DEFINED)
#define VELTA_FLOAT4_SCALAR_DEFINED

namespace simd
{
inline namespace float4_scalar
{
struct float4
{
    float v[4];
};

inline float4 Load4(const float* p)
{
    float4 r;
    std::memcpy(r.v, p, 16);
    return r;
}
inline float4 Load3(const float* p)
{
    float4 r = {{0.0f, 0.0f, 0.0f, 0.0f}};
    std::memcpy(r.v, p, 12);
    return r;
}
inline void Store4(float* p, float4 a)
{
    std::memcpy(p, a.v, 16);
}
inline void Store3(float* p, float4 a)
{
    std::memcpy(p, a.v, 12);
}
template <int Lane>
inline float4 Splat(float4 a)
{
    return {{a.v[Lane], a.v[Lane], a.v[Lane], a.v[Lane]}};
}
inline float4 Splat(float s)
{
    return {{s, s, s, s}};
}
inline float4 Add(float4 a, float4 b)
{
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2], a.v[3] + b.v[3]}};
}
inline float4 Mul(float4 a, float4 b)
{
    return {{a.v[0] * b.v[0], a.v[1] * b.v[1], a.v[2] * b.v[2], a.v[3] * b.v[3]}};
}
inline float4 MulAdd(float4 a, float4 b, float4 c)
{
    return {{std::fma(a.v[0], b.v[0], c.v[0]), std::fma(a.v[1], b.v[1], c.v[1]),
             std::fma(a.v[2], b.v[2], c.v[2]), std::fma(a.v[3], b.v[3], c.v[3])}};
}
inline float4 WithW(float4 xyz, float4 w)
{
    return {{xyz.v[0], xyz.v[1], xyz.v[2], w.v[3]}};
}
} // namespace float4_scalar
} // namespace simd

#endif
