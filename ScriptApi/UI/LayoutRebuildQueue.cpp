#include "ScriptApi/UI/LayoutRebuildQueue.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/ListImpl.h"
#include "ScriptApi/VeltaEngine/RectTransform.h"

namespace VeltaEngine::UI
{
namespace
{
bool IsPending(const Quenix::Ref<RectTransform>& rect)
{
    for (std::int32_t index = 0; index < LayoutRebuildQueue::s_Pending.Count(); ++index)
        if (LayoutRebuildQueue::s_Pending[index].Get() == rect.Get())
            return true;
    return false;
}

// Clears the flag however the rebuild ends.
struct RebuildingScope
{
    explicit RebuildingScope(bool& flag) : m_Flag(flag) { m_Flag = true; }
    ~RebuildingScope() { m_Flag = false; }
    bool& m_Flag;
};
} // namespace

void LayoutRebuildQueue::MarkForRebuild(const Quenix::Ref<RectTransform>& rect)
{
    if (rect.Get() == nullptr)
        return;
    if (s_Pending.Get() == nullptr)
        s_Pending = Quenix::List<Quenix::Ref<RectTransform>>::New();
    if (!IsPending(rect))
        s_Pending.Add(rect);
}

std::int32_t LayoutRebuildQueue::PendingCount()
{
    return s_Pending.Get() != nullptr ? s_Pending.Count() : 0;
}

void LayoutRebuildQueue::RebuildPending(const Rebuild& rebuild)
{
    const Quenix::List<Quenix::Ref<RectTransform>> taken = s_Pending;
    s_Pending = nullptr;
    if (taken.Get() == nullptr)
        return;
    RebuildingScope scope(s_Rebuilding);
    for (std::int32_t index = 0; index < taken.Count(); ++index)
        rebuild(taken[index]);
}

const Quenix::ClassInfo& LayoutRebuildQueue::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeStaticField(&LayoutRebuildQueue::s_Pending, "s_Pending", kFieldPrivate)};
    static const ClassInfo info = DescribeClass<LayoutRebuildQueue>("VeltaEngine.UI", "LayoutRebuildQueue", fields);
    return info;
}
} // namespace VeltaEngine::UI
