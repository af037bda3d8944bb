#include "ScriptApi/VeltaEngine/Camera.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/RenderTexture.h"
#include "ScriptApi/VeltaEngine/Shader.h"

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;
using ObjectResult = Ref<Quenix::Object>;

template <class T>
Ref<T> As(const ObjectResult& result)
{
    return Ref<T>(static_cast<T*>(result.Get()));
}

void Fire(const Camera::RenderEventCallback& chain, const Ref<Camera>& camera)
{
    if (chain)
        chain(camera);
}
} // namespace

float Camera::get_fieldOfView()
{
    return InternalCall<"VeltaEngine.Camera::get_fieldOfView()", float(Self)>::Invoke(this);
}

void Camera::set_fieldOfView(float value)
{
    InternalCall<"VeltaEngine.Camera::set_fieldOfView(System.Single)", void(Self, float)>::Invoke(this, value);
}

float Camera::get_nearClipPlane()
{
    return InternalCall<"VeltaEngine.Camera::get_nearClipPlane()", float(Self)>::Invoke(this);
}

void Camera::set_nearClipPlane(float value)
{
    InternalCall<"VeltaEngine.Camera::set_nearClipPlane(System.Single)", void(Self, float)>::Invoke(this, value);
}

float Camera::get_farClipPlane()
{
    return InternalCall<"VeltaEngine.Camera::get_farClipPlane()", float(Self)>::Invoke(this);
}

void Camera::set_farClipPlane(float value)
{
    InternalCall<"VeltaEngine.Camera::set_farClipPlane(System.Single)", void(Self, float)>::Invoke(this, value);
}

bool Camera::get_hdr()
{
    return InternalCall<"VeltaEngine.Camera::get_hdr()", bool(Self)>::Invoke(this);
}

float Camera::get_orthographicSize()
{
    return InternalCall<"VeltaEngine.Camera::get_orthographicSize()", float(Self)>::Invoke(this);
}

void Camera::set_orthographicSize(float value)
{
    InternalCall<"VeltaEngine.Camera::set_orthographicSize(System.Single)", void(Self, float)>::Invoke(this,
                                                                                                       value);
}

bool Camera::get_orthographic()
{
    return InternalCall<"VeltaEngine.Camera::get_orthographic()", bool(Self)>::Invoke(this);
}

void Camera::set_orthographic(bool value)
{
    InternalCall<"VeltaEngine.Camera::set_orthographic(System.Boolean)", void(Self, bool)>::Invoke(this, value);
}

TransparencySortMode Camera::get_transparencySortMode()
{
    return static_cast<TransparencySortMode>(
        InternalCall<"VeltaEngine.Camera::get_transparencySortMode()", std::int32_t(Self)>::Invoke(this));
}

void Camera::set_transparencySortMode(TransparencySortMode value)
{
    InternalCall<"VeltaEngine.Camera::set_transparencySortMode(VeltaEngine.TransparencySortMode)",
                 void(Self, std::int32_t)>::Invoke(this, static_cast<std::int32_t>(value));
}

float Camera::get_depth()
{
    return InternalCall<"VeltaEngine.Camera::get_depth()", float(Self)>::Invoke(this);
}

void Camera::set_depth(float value)
{
    InternalCall<"VeltaEngine.Camera::set_depth(System.Single)", void(Self, float)>::Invoke(this, value);
}

float Camera::get_aspect()
{
    return InternalCall<"VeltaEngine.Camera::get_aspect()", float(Self)>::Invoke(this);
}

std::int32_t Camera::get_cullingMask()
{
    return InternalCall<"VeltaEngine.Camera::get_cullingMask()", std::int32_t(Self)>::Invoke(this);
}

void Camera::set_cullingMask(std::int32_t value)
{
    InternalCall<"VeltaEngine.Camera::set_cullingMask(System.Int32)", void(Self, std::int32_t)>::Invoke(this,
                                                                                                      value);
}

std::int32_t Camera::get_eventMask()
{
    return InternalCall<"VeltaEngine.Camera::get_eventMask()", std::int32_t(Self)>::Invoke(this);
}

void Camera::set_eventMask(std::int32_t value)
{
    InternalCall<"VeltaEngine.Camera::set_eventMask(System.Int32)", void(Self, std::int32_t)>::Invoke(this,
                                                                                                    value);
}

Ref<RenderTexture> Camera::get_targetTexture()
{
    return As<RenderTexture>(
        InternalCall<"VeltaEngine.Camera::get_targetTexture()", ObjectResult(Self)>::Invoke(this));
}

void Camera::set_targetTexture(const Ref<RenderTexture>& value)
{
    InternalCall<"VeltaEngine.Camera::set_targetTexture(VeltaEngine.RenderTexture)", void(Self, Self)>::Invoke(
        this, value.Get());
}

CameraClearFlags Camera::get_clearFlags()
{
    return static_cast<CameraClearFlags>(
        InternalCall<"VeltaEngine.Camera::get_clearFlags()", std::int32_t(Self)>::Invoke(this));
}

void Camera::set_clearFlags(CameraClearFlags value)
{
    InternalCall<"VeltaEngine.Camera::set_clearFlags(VeltaEngine.CameraClearFlags)",
                 void(Self, std::int32_t)>::Invoke(this, static_cast<std::int32_t>(value));
}

bool Camera::get_stereoEnabled()
{
    return InternalCall<"VeltaEngine.Camera::get_stereoEnabled()", bool(Self)>::Invoke(this);
}

std::int32_t Camera::get_targetDisplay()
{
    return InternalCall<"VeltaEngine.Camera::get_targetDisplay()", std::int32_t(Self)>::Invoke(this);
}

DepthTextureMode Camera::get_depthTextureMode()
{
    return static_cast<DepthTextureMode>(
        InternalCall<"VeltaEngine.Camera::get_depthTextureMode()", std::int32_t(Self)>::Invoke(this));
}

void Camera::set_depthTextureMode(DepthTextureMode value)
{
    InternalCall<"VeltaEngine.Camera::set_depthTextureMode(VeltaEngine.DepthTextureMode)",
                 void(Self, std::int32_t)>::Invoke(this, static_cast<std::int32_t>(value));
}

void Camera::set_backgroundColor(const Color& value)
{
    InternalCall<"VeltaEngine.Camera::INTERNAL_set_backgroundColor(VeltaEngine.Color&)",
                 void(Self, Color*)>::Set(this, value);
}

Rect Camera::get_rect()
{
    return InternalCall<"VeltaEngine.Camera::INTERNAL_get_rect(VeltaEngine.Rect&)", void(Self, Rect*)>::Get(this);
}

void Camera::set_rect(const Rect& value)
{
    InternalCall<"VeltaEngine.Camera::INTERNAL_set_rect(VeltaEngine.Rect&)", void(Self, Rect*)>::Set(this, value);
}

Rect Camera::get_pixelRect()
{
    return InternalCall<"VeltaEngine.Camera::INTERNAL_get_pixelRect(VeltaEngine.Rect&)",
                        void(Self, Rect*)>::Get(this);
}

Matrix4x4 Camera::get_worldToCameraMatrix()
{
    return InternalCall<"VeltaEngine.Camera::INTERNAL_get_worldToCameraMatrix(VeltaEngine.Matrix4x4&)",
                        void(Self, Matrix4x4*)>::Get(this);
}

Matrix4x4 Camera::get_projectionMatrix()
{
    return InternalCall<"VeltaEngine.Camera::INTERNAL_get_projectionMatrix(VeltaEngine.Matrix4x4&)",
                        void(Self, Matrix4x4*)>::Get(this);
}

Matrix4x4 Camera::GetStereoViewMatrix(StereoscopicEye eye)
{
    return InternalCall<"VeltaEngine.Camera::INTERNAL_CALL_GetStereoViewMatrix(VeltaEngine.Camera,"
                        "VeltaEngine.Camera/StereoscopicEye,VeltaEngine.Matrix4x4&)",
                        void(Self, StereoscopicEye, Matrix4x4*)>::InvokeReturningValue(this, eye);
}

Matrix4x4 Camera::GetStereoProjectionMatrix(StereoscopicEye eye)
{
    return InternalCall<"VeltaEngine.Camera::INTERNAL_CALL_GetStereoProjectionMatrix(VeltaEngine.Camera,"
                        "VeltaEngine.Camera/StereoscopicEye,VeltaEngine.Matrix4x4&)",
                        void(Self, StereoscopicEye, Matrix4x4*)>::InvokeReturningValue(this, eye);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position)
{
    Vector3 local = position;
    return InternalCall<"VeltaEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(VeltaEngine.Camera,"
                        "VeltaEngine.Vector3&,VeltaEngine.Vector3&)",
                        void(Self, Vector3*, Vector3*)>::InvokeReturningValue(this, &local);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position)
{
    Vector3 local = position;
    return InternalCall<"VeltaEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(VeltaEngine.Camera,"
                        "VeltaEngine.Vector3&,VeltaEngine.Vector3&)",
                        void(Self, Vector3*, Vector3*)>::InvokeReturningValue(this, &local);
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position)
{
    Vector3 local = position;
    return InternalCall<"VeltaEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint(VeltaEngine.Camera,"
                        "VeltaEngine.Vector3&,VeltaEngine.Vector3&)",
                        void(Self, Vector3*, Vector3*)>::InvokeReturningValue(this, &local);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position)
{
    Vector3 local = position;
    return InternalCall<"VeltaEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(VeltaEngine.Camera,"
                        "VeltaEngine.Vector3&,VeltaEngine.Vector3&)",
                        void(Self, Vector3*, Vector3*)>::InvokeReturningValue(this, &local);
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position)
{
    Vector3 local = position;
    return InternalCall<"VeltaEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(VeltaEngine.Camera,"
                        "VeltaEngine.Vector3&,VeltaEngine.Vector3&)",
                        void(Self, Vector3*, Vector3*)>::InvokeReturningValue(this, &local);
}

Ray Camera::ScreenPointToRay(const Vector3& position)
{
    Vector3 local = position;
    return InternalCall<"VeltaEngine.Camera::INTERNAL_CALL_ScreenPointToRay(VeltaEngine.Camera,"
                        "VeltaEngine.Vector3&,VeltaEngine.Ray&)",
                        void(Self, Vector3*, Ray*)>::InvokeReturningValue(this, &local);
}

Ref<GameObject> Camera::RaycastTry(const Ray& ray, float distance, std::int32_t layerMask)
{
    Ray local = ray;
    return As<GameObject>(
        InternalCall<"VeltaEngine.Camera::INTERNAL_CALL_RaycastTry(VeltaEngine.Camera,VeltaEngine.Ray&,"
                     "System.Single,System.Int32)",
                     ObjectResult(Self, Ray*, float, std::int32_t)>::Invoke(this, &local, distance, layerMask));
}

Ref<GameObject> Camera::RaycastTry2D(const Ray& ray, float distance, std::int32_t layerMask)
{
    Ray local = ray;
    return As<GameObject>(
        InternalCall<"VeltaEngine.Camera::INTERNAL_CALL_RaycastTry2D(VeltaEngine.Camera,VeltaEngine.Ray&,"
                     "System.Single,System.Int32)",
                     ObjectResult(Self, Ray*, float, std::int32_t)>::Invoke(this, &local, distance, layerMask));
}

Ref<Camera> Camera::get_main()
{
    return As<Camera>(InternalCall<"VeltaEngine.Camera::get_main()", ObjectResult()>::Invoke());
}

std::int32_t Camera::get_allCamerasCount()
{
    return InternalCall<"VeltaEngine.Camera::get_allCamerasCount()", std::int32_t()>::Invoke();
}

std::int32_t Camera::GetAllCameras(const Quenix::Array<Ref<Camera>>& cameras)
{
    return InternalCall<"VeltaEngine.Camera::GetAllCameras(VeltaEngine.Camera[])", std::int32_t(Self)>::Invoke(
        cameras.Get());
}

void Camera::RenderWithShader(const Ref<Shader>& shader, const Quenix::String& replacementTag)
{
    InternalCall<"VeltaEngine.Camera::RenderWithShader(VeltaEngine.Shader,System.String)",
                 void(Self, Self, Self)>::Invoke(this, shader.Get(), replacementTag.Get());
}

void Camera::CopyFrom(const Ref<Camera>& other)
{
    InternalCall<"VeltaEngine.Camera::CopyFrom(VeltaEngine.Camera)", void(Self, Self)>::Invoke(this, other.Get());
}

void Camera::FireOnPreCull(const Ref<Camera>& camera)
{
    Fire(PreCullCallbacks, camera);
}

void Camera::FireOnPreRender(const Ref<Camera>& camera)
{
    Fire(PreRenderCallbacks, camera);
}

void Camera::FireOnPostRender(const Ref<Camera>& camera)
{
    Fire(PostRenderCallbacks, camera);
}

const Quenix::ClassInfo& Camera::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&Camera::PreCullCallbacks, "PreCullCallbacks", kFieldPublic),
        DescribeStaticField(&Camera::PreRenderCallbacks, "PreRenderCallbacks", kFieldPublic),
        DescribeStaticField(&Camera::PostRenderCallbacks, "PostRenderCallbacks", kFieldPublic),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&Camera::FireOnPreCull>("FireOnPreCull"),
        DescribeMethod<&Camera::FireOnPreRender>("FireOnPreRender"),
        DescribeMethod<&Camera::FireOnPostRender>("FireOnPostRender"),
    };
    static const ClassInfo info = DescribeClass<Camera>("VeltaEngine", "Camera", fields, methods);
    return info;
}

} // namespace VeltaEngine
