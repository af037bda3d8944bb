#include "ScriptApi/VeltaEngine/Experimental/Director/PlayableHandle.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

#include <cstdint>

namespace VeltaEngine::Experimental::Director
{
bool PlayableHandle::IsValid() const
{
    return INTERNAL_CALL_IsValidInternal(*this);
}

bool PlayableHandle::INTERNAL_CALL_IsValidInternal(const PlayableHandle& self)
{
    return InternalCall<"VeltaEngine.Experimental.Director.PlayableHandle::INTERNAL_CALL_IsValidInternal("
                        "VeltaEngine.Experimental.Director.PlayableHandle&)",
                        bool(const PlayableHandle*)>::Invoke(&self);
}

bool PlayableHandle::Equals(Quenix::Object* other) const
{
    if (other == nullptr || other->GetClass() != &StaticClass())
        return false;
    return *this == *static_cast<const PlayableHandle*>(Quenix::BoxedValueAddress(other));
}

std::int32_t PlayableHandle::GetHashCode() const
{
    const auto node = reinterpret_cast<std::uintptr_t>(m_Handle);
    const auto nodeHash = 
        static_cast<std::int32_t>(static_cast<std::uint32_t>(node) ^ static_cast<std::uint32_t>(node >> 32));
    return nodeHash ^ m_Version;
}

const Quenix::ClassInfo& PlayableHandle::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&PlayableHandle::m_Handle, "m_Handle", kFieldPrivate),
        DescribeField(&PlayableHandle::m_Version, "m_Version", kFieldPrivate),
    };
    static const ClassInfo info =
        DescribeClass<PlayableHandle>("VeltaEngine.Experimental.Director", "PlayableHandle", fields);
    return info;
}
} // namespace VeltaEngine::Experimental::Director
