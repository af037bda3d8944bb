#include "Runtime/Core/Math/Simd/SimdKernelSet.h"

#include "Runtime/Core/Math/Matrix4x4.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Core/Math/Simd/TransformKernelImpl.inl"

const SimdKernelSet& GetBaselineSimdKernelSet()
{
    static constexpr SimdKernelSet set = simd::kernels::MakeSimdKernelSet();
    return set;
}
