#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/VR/IVRDevice.h"
#include "Runtime/VR/VRDeviceDefinition.h"
#include "Runtime/VR/VRDeviceState.h"

// The engine's one stereo device object: it wraps a registered definition and the state the
// definition's initialize entry point fills. The device manager creates and destroys it. It
// is initialised here but not yet activated (activation, eye textures and the per-eye camera
// set-up come later), so it answers as an inactive device.
class VRDevice final : public IVRDevice
{
public:
    // Keeps its own copy of the definition, so a later registration under the same name cannot
    // pull it away from under the loaded device.
    explicit VRDevice(const VRDeviceDefinition& definition);

    // Calls the definition's initialize entry point (when it has one); false refuses the device.
    bool Initialize(bool enable);
    void Shutdown();

    basic_string GetDeviceName() const;
    float GetRenderScale() const { return m_RenderScale; }
    float GetRenderViewportScale() const { return m_RenderViewportScale; }
    void SetRenderScale(float scale) { m_RenderScale = scale; }
    void SetRenderViewportScale(float scale) { m_RenderViewportScale = scale; }
    // Lets the device render (tests; activation proper comes with the device's start-up).
    void SetActive(bool active) { m_Active = active; }

    bool IsActive() const override { return m_Active; }
    bool IsRenderingEnabled() const override { return m_RenderingEnabled; }
    bool ProvidesFieldOfView() const override { return false; }
    float GetFieldOfView() const override { return m_State.fieldOfView; }
    bool ProvidesEyeSeparation() const override { return false; }
    float GetEyeSeparation() const override;

    void BeginStereoCamera(Camera& camera, bool combinedCulling) override;
    void BeginEye(Camera& camera, int eye) override;
    void EndEye(Camera& camera, int eye) override;
    void AfterStereoCamera(Camera& camera) override;

    Matrix4x4f GetEyeViewMatrix(const Camera& camera, int eye) override;
    Matrix4x4f GetEyeProjectionMatrix(const Camera& camera, int eye) override;
    void GetStereoCullingParameters(const Camera& camera, Matrix4x4f& view, Matrix4x4f& projection,
                                    float& separation) override;
    float GetEyeAspect(const Rectf& viewport, int eye) override;
    void DrawOcclusionMesh(const Rectf& viewport) override;
    int GetSinglePassStereoMode() const override { return 0; }

    int GetEyeTextureWidth() const override { return 0; }
    int GetEyeTextureHeight() const override { return 0; }
    RenderTexture* GetEyeTexture(int) override { return nullptr; }

private:
    void SendEvent(int event, std::uint32_t data) const;

    VRDeviceDefinition m_Definition;
    VRDeviceState m_State{};
    bool m_Active = false;
    // The eye between BeginEye and EndEye, else -1.
    int m_CurrentEye = -1;
    bool m_RenderingEnabled = true;
    float m_RenderScale = 1.0f;
    float m_RenderViewportScale = 1.0f;
};
