#include "Runtime/Camera/Camera.h"

#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/VR/IVRDevice.h"

namespace
{
constexpr int kCameraTypeStereoTarget = 8;
constexpr int kCameraTypeGame = 1;
constexpr int kBothEyes = 3;

IVRDevice* ActiveStereoDevice()
{
    IVRDevice* device = GetIVRDeviceInterface();
    return device != nullptr && device->IsActive() ? device : nullptr;
}
} // namespace

bool Camera::IsStereoEnabled() const
{
    const ScreenManager* screen = GetScreenManagerPointer();
    const bool stereo = (ActiveStereoDevice() != nullptr && m_TargetEye != 0) ||
                        (screen != nullptr && screen->IsStereoEnabled());
    if (!stereo)
        return false;
    return GetTargetTexture() == nullptr || m_CameraType == kCameraTypeStereoTarget ||
           m_InStereoRender;
}

bool Camera::UsesCombinedStereoCulling() const
{
    return (IsStereoEnabled() && m_ImplicitStereoView && m_ImplicitStereoProjection &&
            m_TargetEye == kBothEyes) ||
           m_StereoMirrorMode;
}

const Matrix4x4f& Camera::GetStereoViewMatrix(int eye) const
{
    if (m_ImplicitStereoView && IsStereoEnabled())
        if (IVRDevice* device = ActiveStereoDevice())
            m_StereoView[eye] = device->GetEyeViewMatrix(*this, eye);
    return m_StereoView[eye];
}

const Matrix4x4f& Camera::GetStereoProjectionMatrix(int eye) const
{
    if (m_ImplicitStereoProjection && IsStereoEnabled())
        if (IVRDevice* device = ActiveStereoDevice())
            m_StereoProjection[eye] = device->GetEyeProjectionMatrix(*this, eye);
    return m_StereoProjection[eye];
}

void Camera::SetStereoViewMatrix(int eye, const Matrix4x4f& matrix)
{
    m_StereoView[eye] = matrix;
    m_ImplicitStereoView = false;
}

void Camera::SetStereoProjectionMatrix(int eye, const Matrix4x4f& matrix)
{
    m_StereoProjection[eye] = matrix;
    m_ImplicitStereoProjection = false;
}

const Matrix4x4f& Camera::ComputeStereoWorldToClip(int eye)
{
    m_StereoWorldToClip[eye] = GetStereoProjectionMatrix(eye) * GetStereoViewMatrix(eye);
    return m_StereoWorldToClip[eye];
}

float Camera::GetStereoSeparation() const
{
    IVRDevice* device = ActiveStereoDevice();
    if (m_ImplicitStereoView && device != nullptr && device->ProvidesEyeSeparation())
        return device->GetEyeSeparation();
    return m_StereoSeparation;
}

bool Camera::VRControlsFieldOfView() const
{
    IVRDevice* device = ActiveStereoDevice();
    return device != nullptr && device->ProvidesFieldOfView() && IsStereoEnabled() &&
           (m_CameraType == kCameraTypeStereoTarget || m_CameraType == kCameraTypeGame);
}

float Camera::GetFieldOfView() const
{
    if (!VRControlsFieldOfView())
        return m_FieldOfView;
    const float deviceFieldOfView = ActiveStereoDevice()->GetFieldOfView();
    if (m_FieldOfView != deviceFieldOfView)
    {
        if (m_SavedFieldOfView <= 0.0f)
            m_SavedFieldOfView = m_FieldOfView;
        m_FieldOfView = deviceFieldOfView;
        m_DirtyProjection = true;
        m_DirtyWorldToClip = true;
        m_DirtySkybox = true;
    }
    return m_FieldOfView;
}

void Camera::RestoreFieldOfView()
{
    if (m_SavedFieldOfView <= 0.0f)
        return;
    const float saved = m_SavedFieldOfView;
    m_SavedFieldOfView = -1.0f;
    SetFieldOfView(saved);
}
