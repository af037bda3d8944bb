#include "ScriptApi/UI/LayoutGroupBase.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "ScriptApi/UI/LayoutRebuildQueue.h"
#include "ScriptApi/VeltaEngine/ComponentQueries.h"
#include "ScriptApi/VeltaEngine/RectTransform.h"

#include <utility>

namespace VeltaEngine::UI
{
Quenix::Ref<RectTransform> LayoutGroupBase::get_rectTransform()
{
    return AsComponent<RectTransform>(get_transform());
}

void LayoutGroupBase::SetDirty()
{
    if (!get_isActiveAndEnabled())
        return;
    if (!LayoutRebuildQueue::IsRebuilding())
        LayoutRebuildQueue::MarkForRebuild(get_rectTransform());
    else
        StartCoroutine(DelayedSetDirty(get_rectTransform()));
}

// The coroutine body is an inline, non-static member of a class: clang 14 with the sanitizers
// cannot assemble a free or static coroutine of this file ("Cannot represent a difference across
// sections"); the inline form compiles the same body.
struct LayoutGroupDelayedDirty
{
    Quenix::Enumerator Run(Quenix::Ref<RectTransform> rect)
    {
        co_yield nullptr;
        LayoutRebuildQueue::MarkForRebuild(rect);
    }
};

Quenix::Enumerator LayoutGroupBase::DelayedSetDirty(Quenix::Ref<RectTransform> rect)
{
    return LayoutGroupDelayedDirty().Run(std::move(rect));
}

const Quenix::ClassInfo& LayoutGroupBase::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<LayoutGroupBase>("VeltaEngine.UI", "LayoutGroupBase");
    return info;
}
} // namespace VeltaEngine::UI
