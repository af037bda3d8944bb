#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// The indices of the built-in shader parameters: four fixed tables whose names shaders use
// (BuiltinShaderParamNames.h resolves the names). A shader property id at or above 0x40000000
// names one of them: index | 0x40000000 a vector, index | 0x80000000 a matrix, index |
// 0xC0000000 a texture environment.
inline constexpr std::uint32_t kBuiltinVectorParamIdBit = 0x40000000u;
inline constexpr std::uint32_t kBuiltinMatrixParamIdBit = 0x80000000u;
inline constexpr std::uint32_t kBuiltinTexEnvParamIdBits = 0xC0000000u;

enum BuiltinObjectMatrixParam : std::int32_t
{
    kShaderInstanceMatObjectToWorld = 0,
    kShaderInstanceMatWorldToObject = 1,
    kShaderInstanceMatView = 2,
    kShaderInstanceMatInvView = 3,
    kShaderInstanceMatProjection = 4,
    kShaderInstanceMatViewProjection = 5,
    kShaderInstanceMatCount = 6,
};

enum BuiltinShaderVectorParam : std::int32_t
{
    kShaderVecLightColor0 = 0,
    kShaderVecLightPosition0 = 8,
    kShaderVecSpotDirection0 = 16,
    kShaderVecLightAtten0 = 24,
    kShaderVecVertexLightParams = 32,
    kShaderVecLightModelAmbient = 33,
    kShaderVecWorldSpaceLightPos0 = 34,
    kShaderVecLightColor0Forward = 35,
    kShaderVecWorldSpaceCameraPos = 36,
    kShaderVecWorldTransformParams = 37,
    kShaderVecProjectionParams = 38,
    kShaderVecScreenParams = 39,
    kShaderVecZBufferParams = 40,
    kShaderVecOrthoParams = 41,
    kShaderVecShadowOffsets0 = 47,
    kShaderVecShadowSplitSpheres0 = 55,
    kShaderVecLightmapST = 64,
    kShaderVecDynamicLightmapST = 65,
    kShaderVecSHAr = 66,
    kShaderVecTime = 73,
    kShaderVecSinTime = 74,
    kShaderVecCosTime = 75,
    kShaderVecPiTime = 76,
    kShaderVecDeltaTime = 77,
    kShaderVecFogColor = 85,
    kShaderVecFogParams = 86,
    kShaderVecCameraWorldClipPlanes0 = 87,
    kShaderVecStereoEyeIndex = 111,
    kShaderVecStereoScaleOffset = 112,
    kShaderVecLightIndicesOffsetAndCount = 113,
    kShaderVecCount = 114,
};

enum BuiltinShaderMatrixParam : std::int32_t
{
    kShaderMatProj = 0,
    kShaderMatView = 1,
    kShaderMatInvView = 2,
    kShaderMatViewProj = 3,
    kShaderMatWorldToCamera = 4,
    kShaderMatCameraToWorld = 5,
    kShaderMatWorldToShadow0 = 6,
    kShaderMatLightmapMatrix = 10,
    kShaderMatProjector = 11,
    kShaderMatProjectorDistance = 12,
    kShaderMatProjectorClip = 13,
    kShaderMatGUIClip = 14,
    kShaderMatWorldToLight = 15,
    kShaderMatCameraProjection = 16,
    kShaderMatCameraInvProjection = 17,
    kShaderMatProbeVolumeWorldToObject = 18,
    kShaderMatCount = 19,
};

enum BuiltinShaderTexEnvParam : std::int32_t
{
    kShaderTexEnvWhite = 0,
    kShaderTexEnvBlack = 1,
    kShaderTexEnvRed = 2,
    kShaderTexEnvGray = 3,
    kShaderTexEnvGrey = 4,
    kShaderTexEnvGrayscaleRamp = 5,
    kShaderTexEnvGreyscaleRamp = 6,
    kShaderTexEnvBump = 7,
    kShaderTexEnvBlackCube = 8,
    kShaderTexEnvLightmap = 9,
    kShaderTexEnvLightmapColor = 10,
    kShaderTexEnvLightmapDirection = 11,
    kShaderTexEnvDynamicLightmap = 13,
    kShaderTexEnvCount = 23,
};

// A texture bound to a built-in texture property. Usable when its texture id is not 0.
struct TextureEnvironment
{
    TextureID textureID = 0;
    TextureDimension dimension = kTexDimNone;
    // Stored and copied by this layer, read by the shader layer.
    std::uint32_t word2 = 1;
    std::uint32_t word3 = 0;
    std::int32_t word4 = -1;

    // Whether a request for `requested` accepts this environment.
    bool Accepts(TextureDimension requested) const
    {
        return textureID != 0 && (dimension == requested || requested == kTexDimAny);
    }
};

// The current values of every built-in parameter; one block per device.
class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues() { Reset(); }

    // Everything zero except the x of the eight light positions (1), the stereo scale-offset
    // (1, 1, 0, 0) and every texture environment ({0, 0, 1, 0, -1}).
    void Reset();

    const Vector4f& GetVectorParam(int index) const { return m_Vectors[index]; }
    const Matrix4x4f& GetMatrixParam(int index) const { return m_Matrices[index]; }
    const TextureEnvironment& GetTexEnvParam(int index) const { return m_TexEnvs[index]; }
    Vector4f& GetWritableVectorParam(int index) { return m_Vectors[index]; }
    Matrix4x4f& GetWritableMatrixParam(int index) { return m_Matrices[index]; }
    TextureEnvironment& GetWritableTexEnvParam(int index) { return m_TexEnvs[index]; }
    void SetVectorParam(int index, const Vector4f& value) { m_Vectors[index] = value; }
    void SetMatrixParam(int index, const Matrix4x4f& value) { m_Matrices[index] = value; }
    void SetTexEnvParam(int index, const TextureEnvironment& value) { m_TexEnvs[index] = value; }

private:
    Vector4f m_Vectors[kShaderVecCount];
    Matrix4x4f m_Matrices[kShaderMatCount];
    TextureEnvironment m_TexEnvs[kShaderTexEnvCount];
};
