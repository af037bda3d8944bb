#include "ScriptApi/UI/LayoutGroupBase.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "ScriptApi/UI/LayoutRebuildQueue.h"
#include "ScriptApi/VeltaEngine/ComponentQueries.h"
#include "ScriptApi/VeltaEngine/RectTransform.h"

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

Quenix::Enumerator LayoutGroupBase::DelayedSetDirty(Quenix::Ref<RectTransform> rect)
{
    co_yield nullptr;
    LayoutRebuildQueue::MarkForRebuild(rect);
}

const Quenix::ClassInfo& LayoutGroupBase::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<LayoutGroupBase>("VeltaEngine.UI", "LayoutGroupBase");
    return info;
}
} // namespace VeltaEngine::UI
