#include "ScriptApi/VeltaEngine/GUILayer.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
Quenix::Ref<GUIElement> GUILayer::HitTest(const Vector3& screenPosition)
{
    Vector3 position = screenPosition;
    Quenix::Ref<Quenix::Object> element =
        InternalCall<"VeltaEngine.GUILayer::INTERNAL_CALL_HitTest(VeltaEngine.GUILayer,VeltaEngine.Vector3&)",
                     Quenix::Ref<Quenix::Object>(Quenix::Object*, Vector3*)>::Invoke(this, &position);
    return Quenix::Ref<GUIElement>(static_cast<GUIElement*>(element.Get()));
}

const Quenix::ClassInfo& GUIElement::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<GUIElement>("VeltaEngine", "GUIElement");
    return info;
}

const Quenix::ClassInfo& GUILayer::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<GUILayer>("VeltaEngine", "GUILayer");
    return info;
}
} // namespace VeltaEngine
