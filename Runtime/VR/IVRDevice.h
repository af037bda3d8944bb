#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"

class Camera;
class RenderTexture;

// The stereo device as the cameras and the render loop see it: whether it is active, the eye
// textures it presents, the per-eye matrices and aspect, the combined culling volume of both
// eyes, and the begin and end of a stereo camera and of each of its eyes. Reached through
// GetIVRDeviceInterface (null when no stereo device is loaded). Eye 0 is the left eye.
class IVRDevice
{
public:
    virtual ~IVRDevice() = default;

    virtual bool IsActive() const = 0;
    // Stereo cameras render only while this holds.
    virtual bool IsRenderingEnabled() const = 0;
    // The device is worn on the head: it drives the field of view of the cameras it renders.
    virtual bool ProvidesFieldOfView() const = 0;
    virtual float GetFieldOfView() const = 0;
    virtual bool ProvidesEyeSeparation() const = 0;
    virtual float GetEyeSeparation() const = 0;

    virtual void BeginStereoCamera(Camera& camera, bool combinedCulling) = 0;
    virtual void BeginEye(Camera& camera, int eye) = 0;
    virtual void EndEye(Camera& camera, int eye) = 0;
    virtual void AfterStereoCamera(Camera& camera) = 0;

    virtual Matrix4x4f GetEyeViewMatrix(const Camera& camera, int eye) = 0;
    virtual Matrix4x4f GetEyeProjectionMatrix(const Camera& camera, int eye) = 0;
    // A view and projection whose frustum holds both eyes' frusta.
    virtual void GetStereoCullingParameters(const Camera& camera, Matrix4x4f& view,
                                            Matrix4x4f& projection, float& separation) = 0;
    // The aspect of one eye for the camera's normalized viewport.
    virtual float GetEyeAspect(const Rectf& viewport, int eye) = 0;

    // Masks the pixels the lenses hide in the eye being rendered: the render loops call it
    // with the camera's normalized viewport before they draw, and the device draws its mesh
    // only when that viewport covers the whole eye.
    virtual void DrawOcclusionMesh(const Rectf& viewport) = 0;
    // How the device renders both eyes: 0 one pass per eye, 2 both eyes side by side in one
    // texture, 5 a texture array of one slice per eye.
    virtual int GetSinglePassStereoMode() const = 0;

    virtual int GetEyeTextureWidth() const = 0;
    virtual int GetEyeTextureHeight() const = 0;
    // The texture eye 0 or 1 is presented from; the same texture for both eyes when they share
    // one.
    virtual RenderTexture* GetEyeTexture(int eye) = 0;

    // An event of the graphics device with its data, which the device forwards; most devices
    // need none.
    virtual void OnGfxDeviceEvent(int /*event*/, void* /*data*/) {}
};
