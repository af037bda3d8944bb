#include "Runtime/Core/Math/Simd/SimdKernelSet.h"

namespace
{
const SimdKernelSet& ChooseKernelSet()
{
#if defined(__x86_64__)
    // The processor model may not be read yet when a static initializer multiplies matrices.
    __builtin_cpu_init();
    const SimdKernelSet* fma = GetFmaSimdKernelSet();
    if (fma && __builtin_cpu_supports("fma") && __builtin_cpu_supports("avx"))
        return *fma;
#endif
    return GetBaselineSimdKernelSet();
}
} // namespace

const SimdKernelSet& GetActiveSimdKernelSet()
{
    static const SimdKernelSet& active = ChooseKernelSet();
    return active;
}
