#pragma once

#include "Runtime/Core/Math/Simd/TransformKernels.h"

// The kernels compiled for one instruction set. The public kernel functions forward to the
// set that suits the processor, chosen once.

using SpriteVertexKernel = void (*)(const void* source, const void* sourceEnd,
                                    const Matrix4x4f& matrix, void* destination,
                                    std::uint32_t colour);
using SkinVertexKernel = void (*)(const Matrix4x4f* boneMatrices, const void* source,
                                  const void* sourceEnd, const void* influences, void* destination);

enum SkinChannels
{
    kSkinPositionNormal = 0,
    kSkinPosition = 1,
    kSkinPositionNormalTangent = 2,
    kSkinChannelsCount = 3,
};

enum SpriteChannels
{
    kSpritePosition = 0,
    kSpritePositionNormal = 1,
    kSpritePositionNormalTangent = 2,
    kSpriteChannelsCount = 3,
};

struct SimdKernelSet
{
    void (*multiplyMatrices)(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);
    void (*multiplyMatrixArray)(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                int count);
    void (*multiplyMatrixArrayWithBase)(const Matrix4x4f& base, const Matrix4x4f* a,
                                        const Matrix4x4f* b, Matrix4x4f* out, int count);
    TransformVertexKernelTable vertexKernels;
    SpriteVertexKernel spriteKernels[kSpriteChannelsCount];
    // By bones per vertex (1, 2, 4 as 0, 1, 2), then by channels.
    SkinVertexKernel skinKernels[3][kSkinChannelsCount];
};

// Built everywhere: SSE2 on x86-64 (fused multiply-adds done lane by lane), NEON on arm64.
const SimdKernelSet& GetBaselineSimdKernelSet();
// The x86-64 set with FMA instructions; null where it is not built.
const SimdKernelSet* GetFmaSimdKernelSet();
// The set the public kernels use.
const SimdKernelSet& GetActiveSimdKernelSet();
