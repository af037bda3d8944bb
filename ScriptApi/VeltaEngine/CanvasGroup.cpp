#include "ScriptApi/VeltaEngine/CanvasGroup.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
namespace
{
using Self = Quenix::Object*;
} // namespace

float CanvasGroup::get_alpha()
{
    return InternalCall<"VeltaEngine.CanvasGroup::get_alpha()", float(Self)>::Invoke(this);
}

void CanvasGroup::set_alpha(float value)
{
    InternalCall<"VeltaEngine.CanvasGroup::set_alpha(System.Single)", void(Self, float)>::Invoke(this, value);
}

bool CanvasGroup::get_interactable()
{
    return InternalCall<"VeltaEngine.CanvasGroup::get_interactable()", bool(Self)>::Invoke(this);
}

bool CanvasGroup::get_blocksRaycasts()
{
    return InternalCall<"VeltaEngine.CanvasGroup::get_blocksRaycasts()", bool(Self)>::Invoke(this);
}

bool CanvasGroup::get_ignoreParentGroups()
{
    return InternalCall<"VeltaEngine.CanvasGroup::get_ignoreParentGroups()", bool(Self)>::Invoke(this);
}

bool CanvasGroup::AcceptsRaycastAt(const Vector2&, Camera*)
{
    return get_blocksRaycasts();
}

const Quenix::ClassInfo& CanvasGroup::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<CanvasGroup>("VeltaEngine", "CanvasGroup");
    return info;
}
} // namespace VeltaEngine
