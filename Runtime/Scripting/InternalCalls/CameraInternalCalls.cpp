#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRaycast.h"
#include "Runtime/Camera/RenderLoops/CameraRender.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/CameraRenderCallbacks.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"

#include <cstring>
#include <vector>

// The Camera family: projection and viewport settings, matrices, conversions, the camera list
// and explicit renders.
namespace
{
Camera& Self(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<Camera>())
        ThrowNullReferenceException();
    return *static_cast<Camera*>(native);
}

template <class T>
T* NativeOrNull(ScriptingObject* object)
{
    Object* native = object != nullptr ? ManagedObjectNativePointer(object) : nullptr;
    return native != nullptr && native->Is<T>() ? static_cast<T*>(native) : nullptr;
}

// The script side's matrices are only float-aligned, so they are copied, never aliased.
void StoreMatrix(const Matrix4x4f& m, float* elements)
{
    std::memcpy(elements, m.GetPtr(), 16 * sizeof(float));
}

std::vector<Camera*> ListedCameras()
{
    std::vector<Camera*> cameras;
    if (const RenderManager* manager = GetRenderManagerPointer())
    {
        cameras = manager->GetOnscreenCameras();
        const std::vector<Camera*>& offscreen = manager->GetOffscreenCameras();
        cameras.insert(cameras.end(), offscreen.begin(), offscreen.end());
    }
    return cameras;
}

float Camera_get_fieldOfView(ScriptingObject* self) { return Self(self).GetFieldOfView(); }
void Camera_set_fieldOfView(ScriptingObject* self, float value) { Self(self).SetFieldOfView(value); }
float Camera_get_nearClipPlane(ScriptingObject* self) { return Self(self).GetNear(); }
void Camera_set_nearClipPlane(ScriptingObject* self, float value) { Self(self).SetNearClipPlane(value); }
float Camera_get_farClipPlane(ScriptingObject* self) { return Self(self).GetFar(); }
void Camera_set_farClipPlane(ScriptingObject* self, float value) { Self(self).SetFarClipPlane(value); }
bool Camera_get_hdr(ScriptingObject* self) { return Self(self).GetAllowHDR(); }
float Camera_get_orthographicSize(ScriptingObject* self) { return Self(self).GetOrthographicSize(); }
void Camera_set_orthographicSize(ScriptingObject* self, float value)
{
    Self(self).SetOrthographicSize(value);
}
bool Camera_get_orthographic(ScriptingObject* self) { return Self(self).GetOrthographic(); }
void Camera_set_orthographic(ScriptingObject* self, bool value) { Self(self).SetOrthographic(value); }
std::int32_t Camera_get_transparencySortMode(ScriptingObject* self)
{
    return Self(self).GetTransparencySortMode();
}
void Camera_set_transparencySortMode(ScriptingObject* self, std::int32_t mode)
{
    Self(self).SetTransparencySortMode(mode);
}
float Camera_get_depth(ScriptingObject* self) { return Self(self).GetDepth(); }
void Camera_set_depth(ScriptingObject* self, float value) { Self(self).SetDepth(value); }
float Camera_get_aspect(ScriptingObject* self) { return Self(self).GetAspect(); }
std::int32_t Camera_get_cullingMask(ScriptingObject* self)
{
    return std::int32_t(Self(self).GetCullingMask());
}
void Camera_set_cullingMask(ScriptingObject* self, std::int32_t mask)
{
    Self(self).SetCullingMask(std::uint32_t(mask));
}
std::int32_t Camera_get_eventMask(ScriptingObject* self) { return std::int32_t(Self(self).GetEventMask()); }
void Camera_set_eventMask(ScriptingObject* self, std::int32_t mask)
{
    Self(self).SetEventMask(std::uint32_t(mask));
}
void Camera_INTERNAL_set_backgroundColor(ScriptingObject* self, const ColorRGBA* colour)
{
    Self(self).SetBackgroundColor(*colour);
}
void Camera_INTERNAL_get_rect(ScriptingObject* self, Rectf* rect)
{
    *rect = Self(self).GetNormalizedViewportRect();
}
void Camera_INTERNAL_set_rect(ScriptingObject* self, const Rectf* rect)
{
    Self(self).SetNormalizedViewportRect(*rect);
}
void Camera_INTERNAL_get_pixelRect(ScriptingObject* self, Rectf* rect)
{
    *rect = Self(self).ComputePixelViewport();
}
ScriptingObjectPtr Camera_get_targetTexture(ScriptingObject* self)
{
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(Self(self).GetTargetTexture()));
}
void Camera_set_targetTexture(ScriptingObject* self, ScriptingObject* texture)
{
    Self(self).SetTargetTexture(NativeOrNull<RenderTexture>(texture));
}
void Camera_INTERNAL_get_worldToCameraMatrix(ScriptingObject* self, float* matrix)
{
    StoreMatrix(Self(self).GetWorldToCameraMatrix(), matrix);
}
void Camera_INTERNAL_get_projectionMatrix(ScriptingObject* self, float* matrix)
{
    StoreMatrix(Self(self).GetProjectionMatrix(), matrix);
}
std::int32_t Camera_get_clearFlags(ScriptingObject* self) { return std::int32_t(Self(self).GetClearFlags()); }
void Camera_set_clearFlags(ScriptingObject* self, std::int32_t flags)
{
    Self(self).SetClearFlags(std::uint32_t(flags));
}
bool Camera_get_stereoEnabled(ScriptingObject* self) { return Self(self).IsStereoEnabled(); }
// Only the left (0) and the right (1) eye exist.
int StereoEye(std::int32_t eye)
{
    if (eye != 0 && eye != 1)
        RaiseArgumentException("Stereoscopic eye %d does not exist: use 0 (left) or 1 (right).", eye);
    return eye;
}
void Camera_INTERNAL_CALL_GetStereoViewMatrix(ScriptingObject* self, std::int32_t eye, float* matrix)
{
    const Camera& camera = Self(self);
    StoreMatrix(camera.GetStereoViewMatrix(StereoEye(eye)), matrix);
}
void Camera_INTERNAL_CALL_GetStereoProjectionMatrix(ScriptingObject* self, std::int32_t eye, float* matrix)
{
    const Camera& camera = Self(self);
    StoreMatrix(camera.GetStereoProjectionMatrix(StereoEye(eye)), matrix);
}
std::int32_t Camera_get_targetDisplay(ScriptingObject* self) { return Self(self).GetTargetDisplay(); }
void Camera_INTERNAL_CALL_WorldToScreenPoint(ScriptingObject* self, const Vector3f* position,
                                             Vector3f* out)
{
    *out = Self(self).WorldToScreenPoint(*position);
}
void Camera_INTERNAL_CALL_WorldToViewportPoint(ScriptingObject* self, const Vector3f* position,
                                               Vector3f* out)
{
    *out = Self(self).WorldToViewportPoint(*position);
}
void Camera_INTERNAL_CALL_ViewportToWorldPoint(ScriptingObject* self, const Vector3f* position,
                                               Vector3f* out)
{
    *out = Self(self).ViewportToWorldPoint(*position);
}
void Camera_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObject* self, const Vector3f* position,
                                             Vector3f* out)
{
    *out = Self(self).ScreenToWorldPoint(*position);
}
void Camera_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObject* self, const Vector3f* position,
                                                Vector3f* out)
{
    *out = Self(self).ScreenToViewportPoint(*position);
}
// The layerMask argument is accepted and not used: the camera's own masks decide.
ScriptingObjectPtr Camera_INTERNAL_CALL_RaycastTry(ScriptingObject* self, const Ray* ray,
                                                   float distance, std::int32_t)
{
    GameObject* hit = CameraRaycastTry(Self(self), *ray, distance);
    return ScriptingObjectPtr(hit != nullptr ? GetOrCreateManagedWrapper(hit) : nullptr);
}

ScriptingObjectPtr Camera_INTERNAL_CALL_RaycastTry2D(ScriptingObject* self, const Ray* ray,
                                                     float distance, std::int32_t)
{
    GameObject* hit = CameraRaycastTry2D(Self(self), *ray, distance);
    return ScriptingObjectPtr(hit != nullptr ? GetOrCreateManagedWrapper(hit) : nullptr);
}

void Camera_INTERNAL_CALL_ScreenPointToRay(ScriptingObject* self, const Vector3f* position, Ray* out)
{
    *out = Self(self).ScreenPointToRay(Vector2f(position->x, position->y));
}
ScriptingObjectPtr Camera_get_main()
{
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(FindMainCamera()));
}
std::int32_t Camera_get_allCamerasCount()
{
    const RenderManager* manager = GetRenderManagerPointer();
    return manager != nullptr ? std::int32_t(manager->GetCameraCount()) : 0;
}
std::int32_t Camera_GetAllCameras(ScriptingObject* array)
{
    if (array == nullptr)
        RaiseArgumentNullException("cameras");
    const std::vector<Camera*> cameras = ListedCameras();
    if (ScriptingArrayLength(array) < std::int32_t(cameras.size()))
        RaiseArgumentException("Passed in array to fill with cameras is to small to hold the "
                               "number of cameras. Use Camera.allCamerasCount to get the needed "
                               "size.");
    for (std::size_t i = 0; i < cameras.size(); ++i)
        ScriptingArraySetReference(array, std::int32_t(i), GetOrCreateManagedWrapper(cameras[i]));
    return std::int32_t(cameras.size());
}
void Camera_RenderWithShader(ScriptingObject* self, ScriptingObject* shader, ScriptingObject* tag)
{
    Camera& camera = Self(self);
    const basic_string tagText = tag != nullptr ? ScriptingStringTobasic_string(tag) : basic_string();
    StandaloneRenderCamera(camera, kRenderKeepDeviceState, NativeOrNull<Shader>(shader),
                           std::string(tagText.c_str()));
}
void Camera_CopyFrom(ScriptingObject* self, ScriptingObject* other)
{
    Camera& camera = Self(self);
    Camera* source = NativeOrNull<Camera>(other);
    if (source == nullptr)
    {
        ErrorStringObject("Camera to copy from must not be null", camera.GetInstanceID());
        return;
    }
    camera.CopyFrom(*source);
}
std::int32_t Camera_get_depthTextureMode(ScriptingObject* self)
{
    return std::int32_t(Self(self).GetDepthTextureMode());
}
void Camera_set_depthTextureMode(ScriptingObject* self, std::int32_t mode)
{
    Self(self).SetDepthTextureMode(std::uint32_t(mode));
}
} // namespace

void RegisterCameraInternalCalls()
{
    InstallCameraRenderCallbacks();
    static const InternalCallEntry kCameraInternalCalls[] = {
        VELTA_INTERNAL_CALL("Camera", "get_fieldOfView", Camera_get_fieldOfView),
        VELTA_INTERNAL_CALL("Camera", "set_fieldOfView", Camera_set_fieldOfView),
        VELTA_INTERNAL_CALL("Camera", "get_nearClipPlane", Camera_get_nearClipPlane),
        VELTA_INTERNAL_CALL("Camera", "set_nearClipPlane", Camera_set_nearClipPlane),
        VELTA_INTERNAL_CALL("Camera", "get_farClipPlane", Camera_get_farClipPlane),
        VELTA_INTERNAL_CALL("Camera", "set_farClipPlane", Camera_set_farClipPlane),
        VELTA_INTERNAL_CALL("Camera", "get_hdr", Camera_get_hdr),
        VELTA_INTERNAL_CALL("Camera", "get_orthographicSize", Camera_get_orthographicSize),
        VELTA_INTERNAL_CALL("Camera", "set_orthographicSize", Camera_set_orthographicSize),
        VELTA_INTERNAL_CALL("Camera", "get_orthographic", Camera_get_orthographic),
        VELTA_INTERNAL_CALL("Camera", "set_orthographic", Camera_set_orthographic),
        VELTA_INTERNAL_CALL("Camera", "get_transparencySortMode", Camera_get_transparencySortMode),
        VELTA_INTERNAL_CALL("Camera", "set_transparencySortMode", Camera_set_transparencySortMode),
        VELTA_INTERNAL_CALL("Camera", "get_depth", Camera_get_depth),
        VELTA_INTERNAL_CALL("Camera", "set_depth", Camera_set_depth),
        VELTA_INTERNAL_CALL("Camera", "get_aspect", Camera_get_aspect),
        VELTA_INTERNAL_CALL("Camera", "get_cullingMask", Camera_get_cullingMask),
        VELTA_INTERNAL_CALL("Camera", "set_cullingMask", Camera_set_cullingMask),
        VELTA_INTERNAL_CALL("Camera", "get_eventMask", Camera_get_eventMask),
        VELTA_INTERNAL_CALL("Camera", "set_eventMask", Camera_set_eventMask),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_set_backgroundColor", Camera_INTERNAL_set_backgroundColor),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_get_rect", Camera_INTERNAL_get_rect),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_set_rect", Camera_INTERNAL_set_rect),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_get_pixelRect", Camera_INTERNAL_get_pixelRect),
        VELTA_INTERNAL_CALL("Camera", "get_targetTexture", Camera_get_targetTexture),
        VELTA_INTERNAL_CALL("Camera", "set_targetTexture", Camera_set_targetTexture),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_get_worldToCameraMatrix",
                            Camera_INTERNAL_get_worldToCameraMatrix),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_get_projectionMatrix",
                            Camera_INTERNAL_get_projectionMatrix),
        VELTA_INTERNAL_CALL("Camera", "get_clearFlags", Camera_get_clearFlags),
        VELTA_INTERNAL_CALL("Camera", "set_clearFlags", Camera_set_clearFlags),
        VELTA_INTERNAL_CALL("Camera", "get_stereoEnabled", Camera_get_stereoEnabled),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_CALL_GetStereoViewMatrix", Camera_INTERNAL_CALL_GetStereoViewMatrix),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_CALL_GetStereoProjectionMatrix",
                            Camera_INTERNAL_CALL_GetStereoProjectionMatrix),
        VELTA_INTERNAL_CALL("Camera", "get_targetDisplay", Camera_get_targetDisplay),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_CALL_WorldToScreenPoint",
                            Camera_INTERNAL_CALL_WorldToScreenPoint),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_CALL_WorldToViewportPoint",
                            Camera_INTERNAL_CALL_WorldToViewportPoint),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_CALL_ViewportToWorldPoint",
                            Camera_INTERNAL_CALL_ViewportToWorldPoint),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_CALL_ScreenToWorldPoint",
                            Camera_INTERNAL_CALL_ScreenToWorldPoint),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_CALL_ScreenToViewportPoint",
                            Camera_INTERNAL_CALL_ScreenToViewportPoint),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_CALL_ScreenPointToRay",
                            Camera_INTERNAL_CALL_ScreenPointToRay),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_CALL_RaycastTry", Camera_INTERNAL_CALL_RaycastTry),
        VELTA_INTERNAL_CALL("Camera", "INTERNAL_CALL_RaycastTry2D",
                            Camera_INTERNAL_CALL_RaycastTry2D),
        VELTA_INTERNAL_CALL("Camera", "get_main", Camera_get_main),
        VELTA_INTERNAL_CALL("Camera", "get_allCamerasCount", Camera_get_allCamerasCount),
        VELTA_INTERNAL_CALL("Camera", "GetAllCameras", Camera_GetAllCameras),
        VELTA_INTERNAL_CALL("Camera", "RenderWithShader", Camera_RenderWithShader),
        VELTA_INTERNAL_CALL("Camera", "CopyFrom", Camera_CopyFrom),
        VELTA_INTERNAL_CALL("Camera", "get_depthTextureMode", Camera_get_depthTextureMode),
        VELTA_INTERNAL_CALL("Camera", "set_depthTextureMode", Camera_set_depthTextureMode),
    };
    ScriptingAddInternalCalls(kCameraInternalCalls);
}
