#pragma once

#include "Platform/Quenix/Delegate.h"
#include "ScriptApi/VeltaEngine/Behaviour.h"
#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Matrix4x4.h"
#include "ScriptApi/VeltaEngine/Ray.h"
#include "ScriptApi/VeltaEngine/Rect.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

#include <cstdint>

namespace VeltaEngine
{
class GameObject;
class RenderTexture;
class Shader;

enum class CameraClearFlags : std::int32_t
{
    Skybox = 1,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};

enum class TransparencySortMode : std::int32_t
{
    Default = 0,
    Perspective = 1,
    Orthographic = 2,
};

enum class DepthTextureMode : std::int32_t
{
    None = 0,
    Depth = 1,
    DepthNormals = 2,
    MotionVectors = 4,
};

enum class StereoscopicEye : std::int32_t
{
    Left = 0,
    Right = 1,
};

// The script face of an engine camera: its projection, conversions between world, screen and
// viewport space, the main camera, and three chains of callbacks that the engine fires around
// the render of every camera.
class Camera : public Behaviour
{
    QUENIX_CLASS(Camera, Behaviour);

public:
    using RenderEventCallback = Quenix::Delegate<void(Quenix::Ref<Camera>)>;

    Camera() = default;

    float get_fieldOfView();
    void set_fieldOfView(float value);
    float get_nearClipPlane();
    void set_nearClipPlane(float value);
    float get_farClipPlane();
    void set_farClipPlane(float value);
    bool get_hdr();
    float get_orthographicSize();
    void set_orthographicSize(float value);
    bool get_orthographic();
    void set_orthographic(bool value);
    TransparencySortMode get_transparencySortMode();
    void set_transparencySortMode(TransparencySortMode value);
    float get_depth();
    void set_depth(float value);
    float get_aspect();
    std::int32_t get_cullingMask();
    void set_cullingMask(std::int32_t value);
    std::int32_t get_eventMask();
    void set_eventMask(std::int32_t value);
    Quenix::Ref<RenderTexture> get_targetTexture();
    void set_targetTexture(const Quenix::Ref<RenderTexture>& value);
    CameraClearFlags get_clearFlags();
    void set_clearFlags(CameraClearFlags value);
    bool get_stereoEnabled();
    std::int32_t get_targetDisplay();
    DepthTextureMode get_depthTextureMode();
    void set_depthTextureMode(DepthTextureMode value);

    void set_backgroundColor(const Color& value);
    Rect get_rect();
    void set_rect(const Rect& value);
    Rect get_pixelRect();
    Matrix4x4 get_worldToCameraMatrix();
    Matrix4x4 get_projectionMatrix();
    Matrix4x4 GetStereoViewMatrix(StereoscopicEye eye);
    Matrix4x4 GetStereoProjectionMatrix(StereoscopicEye eye);

    Vector3 WorldToScreenPoint(const Vector3& position);
    Vector3 WorldToViewportPoint(const Vector3& position);
    Vector3 ViewportToWorldPoint(const Vector3& position);
    Vector3 ScreenToWorldPoint(const Vector3& position);
    Vector3 ScreenToViewportPoint(const Vector3& position);
    Ray ScreenPointToRay(const Vector3& position);
    Quenix::Ref<GameObject> RaycastTry(const Ray& ray, float distance, std::int32_t layerMask);
    Quenix::Ref<GameObject> RaycastTry2D(const Ray& ray, float distance, std::int32_t layerMask);

    static Quenix::Ref<Camera> get_main();
    static std::int32_t get_allCamerasCount();
    // Fills the array from its start; the number of cameras written.
    static std::int32_t GetAllCameras(const Quenix::Array<Quenix::Ref<Camera>>& cameras);
    void RenderWithShader(const Quenix::Ref<Shader>& shader, const Quenix::String& replacementTag);
    void CopyFrom(const Quenix::Ref<Camera>& other);

    // Called by the engine with the camera being rendered; each invokes its chain once, the
    // earlier subscribers first, and does nothing without subscribers.
    static void FireOnPreCull(const Quenix::Ref<Camera>& camera);
    static void FireOnPreRender(const Quenix::Ref<Camera>& camera);
    static void FireOnPostRender(const Quenix::Ref<Camera>& camera);

    static inline RenderEventCallback PreCullCallbacks;
    static inline RenderEventCallback PreRenderCallbacks;
    static inline RenderEventCallback PostRenderCallbacks;
};
} // namespace VeltaEngine
