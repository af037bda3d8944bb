#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxTransformState.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
constexpr std::uint32_t kViewMatrixChanged = 1;
constexpr std::uint32_t kProjectionMatrixChanged = 2;

void NegateBits(float& value)
{
    value = std::bit_cast<float>(std::bit_cast<std::uint32_t>(value) ^ 0x80000000u);
}
} // namespace

void GfxDevice::StoreWorldMatrix(const Matrix4x4f& matrix)
{
    // The kernel copy stores as wide as the product kernel loads, so that the product read
    // right after does not wait for narrower stores.
    CopyMatrix4x4f(matrix, m_WorldMatrix);
    m_WorldViewDirty = true;
}

void GfxDevice::StoreViewMatrix(const Matrix4x4f& matrix)
{
    m_WorldViewDirty = true;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, matrix);
    matrix.InvertAffine(m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatInvView));
    m_WorldMatrix.SetIdentity();
    m_BuiltinParamValues.SetMatrixParam(
        kShaderMatViewProj, m_BuiltinParamValues.GetMatrixParam(kShaderMatProj) * matrix);
    m_MatrixChangeFlags |= kViewMatrixChanged;
}

void GfxDevice::StoreProjectionMatrix(const Matrix4x4f& matrix)
{
    Matrix4x4f& deviceProjection = m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatProj);
    deviceProjection = matrix;
    const GfxDevice* underlying = GetUnderlyingGfxDevicePointer();
    if (underlying == nullptr)
        underlying = this;
    underlying->AdjustProjectionForGpu(deviceProjection, GetGraphicsCaps().usesMinusOneToOneDepth,
                                       m_ProjectionFlipped);
    m_ProjectionMatrix = matrix;
    m_MatrixChangeFlags |= kProjectionMatrixChanged;
}

void GfxDevice::UpdateDerivedMatrices()
{
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj,
                                        m_BuiltinParamValues.GetMatrixParam(kShaderMatProj) *
                                            m_BuiltinParamValues.GetMatrixParam(kShaderMatView));
}

const Matrix4x4f& GfxDevice::GetWorldViewMatrix() const
{
    if (m_WorldViewDirty)
    {
        MultiplyMatrices4x4(m_BuiltinParamValues.GetMatrixParam(kShaderMatView), m_WorldMatrix,
                            m_WorldViewMatrix);
        m_WorldViewDirty = false;
    }
    return m_WorldViewMatrix;
}

const Matrix4x4f& GfxDevice::FetchWorldMatrix() const
{
    return m_WorldMatrix;
}

const Matrix4x4f& GfxDevice::FetchViewMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatView);
}

const Matrix4x4f& GfxDevice::FetchProjectionMatrix() const
{
    return m_ProjectionMatrix;
}

const Matrix4x4f& GfxDevice::FetchDeviceProjectionMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatProj);
}

void GfxDevice::AdjustProjectionForGpu(Matrix4x4f& matrix, bool clipIsOpenGLStyle, bool flipY) const
{
    if (clipIsOpenGLStyle)
        return;
    if (flipY)
        for (int column = 0; column < 4; ++column)
            NegateBits(matrix(1, column));
    const float k = GetGraphicsCaps().usesReversedZBuffer ? -0.5f : 0.5f;
    for (int column = 0; column < 4; ++column)
        matrix(2, column) = matrix(2, column) * k + matrix(3, column) * 0.5f;
}

void GfxDevice::SetProjectionFlip(bool flip)
{
    if (flip == m_ProjectionFlipped)
        return;
    m_ProjectionFlipped = flip;
    m_BuiltinParamValues.GetWritableVectorParam(kShaderVecProjectionParams).x = flip ? -1.0f : 1.0f;
    Matrix4x4f& deviceProjection = m_BuiltinParamValues.GetWritableMatrixParam(kShaderMatProj);
    deviceProjection(1, 1) = -deviceProjection(1, 1);
    deviceProjection(1, 3) = -deviceProjection(1, 3);
    m_MatrixChangeFlags |= kProjectionMatrixChanged;
    UpdateDerivedMatrices();
}

void GfxDevice::StoreStereoViewport(const Vector2f& scale, const Vector2f& offset)
{
    m_BuiltinParamValues.SetVectorParam(kShaderVecStereoScaleOffset,
                                        Vector4f(scale.x, scale.y, offset.x, offset.y));
}

void GfxDevice::SaveTransformState(GfxTransformState& state) const
{
    state.builtins = m_BuiltinParamValues;
    state.worldMatrix = m_WorldMatrix;
    state.projectionMatrix = m_ProjectionMatrix;
    state.worldViewMatrix = m_WorldViewMatrix;
    state.worldViewDirty = m_WorldViewDirty;
    state.transformStateFlag = m_TransformStateFlag;
    state.cubeFace = m_CurrentCubeFace;
    state.mipLevel = m_CurrentMipLevel;
    state.depthSlice = m_CurrentDepthSlice;
    state.stereoEye = m_StereoEye;
    state.singlePassStereoMode = m_SinglePassStereoMode;
    state.projectionFlipped = m_ProjectionFlipped;
    state.invertedFrontFace = m_InvertedFrontFace;
    state.cullOverride = m_CullOverride;
    state.globalDepthBias = m_GlobalDepthBias;
    state.globalSlopeDepthBias = m_GlobalSlopeDepthBias;
}

void GfxDevice::RestoreTransformState(const GfxTransformState& state)
{
    m_BuiltinParamValues = state.builtins;
    m_WorldMatrix = state.worldMatrix;
    m_ProjectionMatrix = state.projectionMatrix;
    m_WorldViewMatrix = state.worldViewMatrix;
    m_WorldViewDirty = state.worldViewDirty;
    m_TransformStateFlag = state.transformStateFlag;
    m_CurrentCubeFace = state.cubeFace;
    m_CurrentMipLevel = state.mipLevel;
    m_CurrentDepthSlice = state.depthSlice;
    m_StereoEye = state.stereoEye;
    m_SinglePassStereoMode = state.singlePassStereoMode;
    m_ProjectionFlipped = state.projectionFlipped;
    m_InvertedFrontFace = state.invertedFrontFace;
    m_CullOverride = state.cullOverride;
    m_GlobalDepthBias = state.globalDepthBias;
    m_GlobalSlopeDepthBias = state.globalSlopeDepthBias;
}

void GfxDevice::CopyTransformStateFrom(const GfxDevice& other)
{
    GfxTransformState state;
    other.SaveTransformState(state);
    RestoreTransformState(state);
}

RectInt FlipRectY(const RectInt& rect, std::int32_t targetHeight)
{
    const std::int32_t flippedY = targetHeight - rect.y - rect.height;
    const std::int32_t otherEdge = targetHeight - rect.y;
    RectInt result = rect;
    result.y = std::max(0, std::min(flippedY, otherEdge));
    result.height = std::max(0, std::max(flippedY, otherEdge) - result.y);
    return result;
}
