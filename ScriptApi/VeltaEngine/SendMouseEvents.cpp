#include "ScriptApi/VeltaEngine/SendMouseEvents.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/GUILayer.h"
#include "ScriptApi/VeltaEngine/Input.h"
#include "ScriptApi/VeltaEngine/Mathf.h"
#include "ScriptApi/VeltaEngine/RenderTexture.h"

#include <cmath>
#include <limits>

namespace VeltaEngine
{
namespace
{
constexpr const char* kEntered = "OnMouseEnter";
constexpr const char* kOver = "OnMouseOver";
constexpr const char* kExited = "OnMouseExit";
constexpr const char* kPressed = "OnMouseDown";
constexpr const char* kDragged = "OnMouseDrag";
constexpr const char* kReleased = "OnMouseUp";
constexpr const char* kClicked = "OnMouseUpAsButton";

bool Alive(Quenix::Object* object)
{
    return VeltaEngine::Object::IsDifferentObject(static_cast<VeltaEngine::Object*>(object), nullptr);
}

bool PointerInside(const Rect& r, const Vector3& m)
{
    return r.get_x() <= m.x && m.x < r.get_x() + r.get_width() && r.get_y() <= m.y &&
           m.y < r.get_y() + r.get_height();
}
} // namespace

bool SendMouseEvents::HitInfo::IsSet() const
{
    return Alive(target.Get()) && Alive(sourceCamera.Get());
}

bool SendMouseEvents::HitInfo::SameHit(const HitInfo& a, const HitInfo& b)
{
    return VeltaEngine::Object::IsSameObject(a.target.Get(), b.target.Get()) &&
           VeltaEngine::Object::IsSameObject(a.sourceCamera.Get(), b.sourceCamera.Get());
}

void SendMouseEvents::HitInfo::Notify(const char* message) const
{
    target->SendMessage(Quenix::String::FromUtf8(message), nullptr, SendMessageOptions::DontRequireReceiver);
}

void SendMouseEvents::EnsureStatics()
{
    if (currentHits)
        return;
    mouseConsumed = false;
    previousHits = Quenix::Array<HitInfo>::New(kChannelCount);
    pressedHits = Quenix::Array<HitInfo>::New(kChannelCount);
    currentHits = Quenix::Array<HitInfo>::New(kChannelCount);
    cameraBuffer = nullptr;
}

void SendMouseEvents::SetMouseMoved()
{
    EnsureStatics();
    mouseConsumed = true;
}

void SendMouseEvents::DoSendMouseEvents(std::int32_t skipTargetTextureCameras)
{
    EnsureStatics();
    const Vector3 mouse = Input::get_mousePosition();
    const std::int32_t count = Camera::get_allCamerasCount();
    if (!cameraBuffer || cameraBuffer.Length() != count)
        cameraBuffer = Quenix::Array<Quenix::Ref<Camera>>::New(count);
    Camera::GetAllCameras(cameraBuffer);
    for (std::int32_t i = 0; i < kChannelCount; ++i)
        currentHits[i] = HitInfo();
    if (!mouseConsumed)
        FindHits(mouse, skipTargetTextureCameras);
    for (std::int32_t i = 0; i < kChannelCount; ++i)
        DispatchEvents(i, currentHits[i]);
    mouseConsumed = false;
}

void SendMouseEvents::FindHits(const Vector3& mouse, std::int32_t skipTargetTextureCameras)
{
    for (std::int32_t index = 0; index < cameraBuffer.Length(); ++index)
    {
        Quenix::Ref<Camera> camera = cameraBuffer[index];
        if (!Alive(camera.Get()))
            continue;
        if (skipTargetTextureCameras != 0 && Alive(camera->get_targetTexture().Get()))
            continue;
        if (!PointerInside(camera->get_pixelRect(), mouse))
            continue;
        if (Quenix::Ref<GUILayer> layer = camera->GetComponent<GUILayer>(); Alive(layer.Get()))
        {
            Quenix::Ref<GUIElement> element = layer->HitTest(mouse);
            currentHits[0] = Alive(element.Get()) ? HitInfo{element->get_gameObject(), camera} : HitInfo();
        }
        if (camera->get_eventMask() == 0)
            continue;
        const Ray ray = camera->ScreenPointToRay(mouse);
        const float dz = ray.get_direction().z;
        const float distance = Mathf::NearlyEqual(0, dz)
                                   ? std::numeric_limits<float>::infinity()
                                   : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / dz);
        const std::int32_t mask = camera->get_cullingMask() & camera->get_eventMask();
        const CameraClearFlags clear = camera->get_clearFlags();
        const bool clears = clear == CameraClearFlags::Skybox || clear == CameraClearFlags::SolidColor;
        const Quenix::Ref<GameObject> hits[2] = {camera->RaycastTry(ray, distance, mask),
                                                 camera->RaycastTry2D(ray, distance, mask)};
        for (std::int32_t k = 0; k < 2; ++k)
        {
            if (Alive(hits[k].Get()))
                currentHits[k + 1] = HitInfo{hits[k], camera};
            else if (clears)
                currentHits[k + 1] = HitInfo();
        }
    }
}

void SendMouseEvents::DispatchEvents(std::int32_t channel, const HitInfo& hit)
{
    const bool down = Input::GetMouseButtonDown(0);
    const bool held = Input::GetMouseButton(0);
    if (down)
    {
        if (hit.IsSet())
        {
            pressedHits[channel] = hit;
            pressedHits[channel].Notify(kPressed);
        }
    }
    else if (!held)
    {
        if (pressedHits[channel].IsSet())
        {
            if (HitInfo::SameHit(hit, pressedHits[channel]))
                pressedHits[channel].Notify(kClicked);
            pressedHits[channel].Notify(kReleased);
            pressedHits[channel] = HitInfo();
        }
    }
    else if (pressedHits[channel].IsSet())
        pressedHits[channel].Notify(kDragged);

    if (HitInfo::SameHit(hit, previousHits[channel]))
    {
        if (hit.IsSet())
            hit.Notify(kOver);
    }
    else
    {
        if (previousHits[channel].IsSet())
            previousHits[channel].Notify(kExited);
        if (hit.IsSet())
        {
            hit.Notify(kEntered);
            hit.Notify(kOver);
        }
    }
    previousHits[channel] = hit;
}

const Quenix::ClassInfo& SendMouseEvents::HitInfo::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&HitInfo::target, "target"),
        DescribeField(&HitInfo::sourceCamera, "sourceCamera"),
    };
    static const ClassInfo info = DescribeClass<HitInfo>("", "HitInfo", fields);
    return info;
}

const Quenix::ClassInfo& SendMouseEvents::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&SendMouseEvents::mouseConsumed, "mouseConsumed", kFieldPrivate),
        DescribeStaticField(&SendMouseEvents::previousHits, "previousHits", kFieldPrivate),
        DescribeStaticField(&SendMouseEvents::pressedHits, "pressedHits", kFieldPrivate),
        DescribeStaticField(&SendMouseEvents::currentHits, "currentHits", kFieldPrivate),
        DescribeStaticField(&SendMouseEvents::cameraBuffer, "cameraBuffer", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&SendMouseEvents::SetMouseMoved>("SetMouseMoved"),
        DescribeMethod<&SendMouseEvents::DoSendMouseEvents>("DoSendMouseEvents"),
    };
    static const ClassInfo info = DescribeClass<SendMouseEvents>("VeltaEngine", "SendMouseEvents", fields, methods, Nested<HitInfo>());
    return info;
}
} // namespace VeltaEngine
