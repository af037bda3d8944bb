#include "Runtime/VR/VRDevice.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/VR/VRDeviceDefinition.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/DrawingServices.h"

#include <cmath>
#include <cstring>

namespace
{
// The separation the cameras use when no tracked eye nodes give one.
constexpr float kDefaultEyeSeparation = 0.064f;

// The whole eye is (0, 0, scale, scale) of its texture.
bool CoversWholeEye(const Rectf& viewport, float scale)
{
    constexpr float kTolerance = 1e-6f;
    return std::fabs(viewport.x) <= kTolerance && std::fabs(viewport.y) <= kTolerance &&
           std::fabs(viewport.width - scale) <= kTolerance &&
           std::fabs(viewport.height - scale) <= kTolerance;
}
} // namespace

VRDevice::VRDevice(const VRDeviceDefinition& definition) : m_Definition(definition) {}

bool VRDevice::Initialize(bool enable)
{
    if (m_Definition.initialize != nullptr && !m_Definition.initialize(&m_State, enable))
        return false;
    m_RenderScale = 1.0f + m_State.renderScaleOffset;
    return true;
}

void VRDevice::Shutdown()
{
    m_Active = false;
    m_RenderingEnabled = true;
    SendEvent(kVRDeviceEventShutdown, 0);
}

basic_string VRDevice::GetDeviceName() const
{
    const char* name = m_Definition.deviceName;
    return basic_string(name, strnlen(name, sizeof(m_Definition.deviceName)), kMemVR);
}

float VRDevice::GetEyeSeparation() const
{
    return kDefaultEyeSeparation;
}

void VRDevice::BeginStereoCamera(Camera&, bool) {}
void VRDevice::BeginEye(Camera&, int eye)
{
    m_CurrentEye = eye;
}

void VRDevice::EndEye(Camera&, int)
{
    m_CurrentEye = -1;
}
void VRDevice::AfterStereoCamera(Camera&) {}

Matrix4x4f VRDevice::GetEyeViewMatrix(const Camera&, int)
{
    return Matrix4x4f::identity;
}

Matrix4x4f VRDevice::GetEyeProjectionMatrix(const Camera&, int)
{
    return Matrix4x4f::identity;
}

void VRDevice::GetStereoCullingParameters(const Camera&, Matrix4x4f& view, Matrix4x4f& projection,
                                          float& separation)
{
    view = Matrix4x4f::identity;
    projection = Matrix4x4f::identity;
    separation = GetEyeSeparation();
}

float VRDevice::GetEyeAspect(const Rectf&, int)
{
    return m_State.aspectRatio;
}

void VRDevice::DrawOcclusionMesh(const Rectf& viewport)
{
    if (!m_Active || m_CurrentEye < 0 || !CoversWholeEye(viewport, m_RenderViewportScale))
        return;
    if (m_State.beginOcclusionMesh != nullptr)
        m_State.beginOcclusionMesh(m_CurrentEye);
    if (m_State.getOcclusionMesh == nullptr)
        return;
    const float* points = nullptr;
    const std::int32_t* indices = nullptr;
    int pointCount = 0;
    int indexCount = 0;
    m_State.getOcclusionMesh(m_CurrentEye, &points, &pointCount, &indices, &indexCount);
    if (GfxDevice* device = GetGfxDevicePointer())
        DrawOcclusionTriangles(*device, points, indices, indexCount, pointCount);
}

void VRDevice::SendEvent(int event, std::uint32_t data) const
{
    if (m_State.onEvent != nullptr)
        m_State.onEvent(event, data);
}
