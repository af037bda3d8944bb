#include "ScriptApi/VeltaEngine/CullingGroup.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

#include <cstring>

namespace VeltaEngine
{
using namespace Quenix::Literals;

CullingGroup::~CullingGroup()
{
    if (m_Ptr == nullptr)
        return;
    try
    {
        InternalCall<"VeltaEngine.CullingGroup::FinalizerFailure()", void(Quenix::Object*)>::Invoke(this);
    }
    catch (...)
    {
    }
}

void CullingGroup::Dispose()
{
    InternalCall<"VeltaEngine.CullingGroup::Dispose()", void(Quenix::Object*)>::Invoke(this);
}

void CullingGroup::SendEvents(const Quenix::Ref<CullingGroup>& group, void* events, std::int32_t count)
{
    if (!group)
        Quenix::Throw<System::NullReferenceException>();
    if (!group->m_OnStateChanged)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(events);
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (!group->m_OnStateChanged)
            Quenix::Throw<System::NullReferenceException>();
        CullingGroupEvent event;
        std::memcpy(&event, bytes + std::size_t(i) * sizeof(CullingGroupEvent), sizeof event);
        group->m_OnStateChanged(event);
    }
}

const Quenix::ClassInfo& CullingGroupEvent::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<CullingGroupEvent>("VeltaEngine", "CullingGroupEvent");
    return info;
}

const Quenix::ClassInfo& CullingGroup::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&CullingGroup::m_Ptr, "m_ThisPtr", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&CullingGroup::SendEvents>("SendEvents"),
    };
    static const ClassInfo info = DescribeClass<CullingGroup>("VeltaEngine", "CullingGroup", fields, methods);
    return info;
}
} // namespace VeltaEngine
