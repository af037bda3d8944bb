#include "ScriptApi/VeltaEngine/TrackedReference.h"

#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
bool TrackedReference::AreSame(const TrackedReference* a, const TrackedReference* b)
{
    if (a == nullptr && b == nullptr)
        return true;
    if (b == nullptr)
        return a->m_Ptr == nullptr;
    if (a == nullptr)
        return b->m_Ptr == nullptr;
    return a->m_Ptr == b->m_Ptr;
}

bool TrackedReference::EqualsObject(Quenix::Object* other)
{
    const bool tracked = other != nullptr && Quenix::IsSubclassOf(other->GetClass(), &StaticClass());
    return AreSame(tracked ? static_cast<TrackedReference*>(other) : nullptr, this);
}

std::int32_t TrackedReference::HashCode() const
{
    return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(m_Ptr) & 0xFFFFFFFFu);
}

const Quenix::ClassInfo& TrackedReference::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&TrackedReference::m_Ptr, "m_Ptr", kFieldPrivate)};
    static const ClassInfo info = DescribeClass<TrackedReference>("VeltaEngine", "TrackedReference", fields);
    return info;
}
} // namespace VeltaEngine
