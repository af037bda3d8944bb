#include "Runtime/Core/Math/Simd/SimdKernelSet.h"

#if defined(__x86_64__) && !defined(__FMA__)

// Everything included outside the target region below is compiled for the baseline, so that
// no inline function of a shared header is emitted here with instructions the processor may
// lack. Only the kernel bodies, in their own namespace, use FMA and AVX; they run only when
// the processor reports both.
#include "Runtime/Core/Math/Matrix4x4.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <utility>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("fma")
#endif
#define VELTA_FLOAT4_WITH_FMA
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Core/Math/Simd/TransformKernelImpl.inl"
#include "Runtime/Core/Math/Simd/TransformKernelsAvx.inl"
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const SimdKernelSet* GetFmaSimdKernelSet()
{
    static constexpr SimdKernelSet set = simd::kernels::avx::MakeSimdKernelSet();
    return &set;
}

#else

// Built with FMA instructions already (or not on x86-64): the baseline set is the fast one.
const SimdKernelSet* GetFmaSimdKernelSet()
{
    return nullptr;
}

#endif
