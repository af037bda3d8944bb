#include "Runtime/Camera/GUILayer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/GfxDevice/ScreenManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"

#include <algorithm>
#include <vector>

TypeRecord GUILayer::s_TypeRecord;

namespace
{
// The element of a registered id, null when it no longer resolves or has no game object.
GUIElement* Resolve(std::int32_t instanceId)
{
    Object* object = ResolveInstanceId(instanceId, false);
    if (object == nullptr || !object->GetTypeRecord()->IsDerivedFrom(GUIElement::s_TypeRecord))
        return nullptr;
    auto* element = static_cast<GUIElement*>(object);
    return element->GetGameObject() != nullptr ? element : nullptr;
}

float LocalZ(const GUIElement& element)
{
    const Velta::Component* transform = element.GetGameObject()->QueryTransform();
    return transform != nullptr ? static_cast<const Transform*>(transform)->LocalPosition().z
                                : 0.0f;
}

bool InMask(const GUIElement& element, std::uint32_t mask)
{
    return (mask & (1u << element.GetGameObject()->GetLayer())) != 0;
}
} // namespace

GUILayer::GUILayer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

void GUILayer::InitializeClass()
{
    CreateGUIElementManager();
}

void GUILayer::CleanupClass()
{
    DestroyGUIElementManager();
}

void GUILayer::Render(std::uint32_t cullingMask, PassContext& context, const Rectf& pixelRect)
{
    GUIElementManager* manager = GetGUIElementManager();
    if (manager == nullptr)
        return;
    manager->ApplyPending();
    if (manager->Registered().empty())
        return;
    std::vector<std::pair<float, GUIElement*>> elements;
    for (const std::int32_t id : manager->Registered())
        if (GUIElement* element = Resolve(id))
            elements.emplace_back(LocalZ(*element), element);
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    GfxDevice& device = GetGfxDevice();
    const bool srgbWrite = device.GetLinearToSrgbWrite();
    device.SetLinearToSrgbWrite(false);
    for (const auto& [z, element] : elements)
        if (InMask(*element, cullingMask))
            element->RenderGUIElement(pixelRect, context);
    device.SetLinearToSrgbWrite(srgbWrite);
}

GUIElement* GUILayer::HitTest(const GUIHitTestView& view) const
{
    GUIElementManager* manager = GetGUIElementManager();
    const Vector3f& point = view.viewportPoint;
    if (manager == nullptr || point.x < 0.0f || point.x >= 1.0f || point.y < 0.0f ||
        point.y >= 1.0f)
        return nullptr;
    const float qx = view.screenSize.x * point.x;
    const float qy = view.screenSize.y * point.y;
    const std::uint32_t mask = view.cullingMask & ~(1u << 2);
    GUIElement* best = nullptr;
    float bestZ = 0.0f;
    for (const std::int32_t id : manager->Registered())
    {
        GUIElement* element = Resolve(id);
        if (element == nullptr || !InMask(*element, mask))
            continue;
        const Rectf rect = element->GetScreenRect(view.pixelRect);
        if (qx < rect.x || qx >= rect.x + rect.width || qy < rect.y || qy >= rect.y + rect.height)
            continue;
        const float z = LocalZ(*element);
        if (best == nullptr || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition) const
{
    GameObject* gameObject = GetGameObject();
    const Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
    if (camera == nullptr)
        return nullptr;
    GUIHitTestView view;
    view.viewportPoint =
        camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    if (const ScreenManager* screen = GetScreenManagerPointer())
        view.screenSize = Vector2f(float(screen->GetWidth()), float(screen->GetHeight()));
    view.pixelRect = camera->ComputePixelViewport(true);
    view.cullingMask = camera->GetCullingMask();
    return HitTest(view);
}
