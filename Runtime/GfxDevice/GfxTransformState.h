#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"

#include <cstdint>

// Everything a device's transform state is: the built-in values, the matrices and the target
// indices and depth offsets that go with them. Saved and restored around nested rendering and
// copied from one device to another.
struct GfxTransformState
{
    BuiltinShaderParamValues builtins;
    Matrix4x4f worldMatrix;
    Matrix4x4f projectionMatrix;
    Matrix4x4f worldViewMatrix;
    bool worldViewDirty = false;
    std::uint8_t transformStateFlag = 0;
    std::int32_t cubeFace = -1;
    std::int32_t mipLevel = 0;
    std::int32_t depthSlice = 0;
    std::int32_t stereoEye = 0;
    std::int32_t singlePassStereoMode = 0;
    bool projectionFlipped = false;
    bool invertedFrontFace = false;
    std::int32_t cullOverride = -1;
    float globalDepthBias = 0.0f;
    float globalSlopeDepthBias = 0.0f;
};
