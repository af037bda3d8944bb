#include "Runtime/Serialization/TypeTree/TypeTreeReadPlan.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ReadOnlyImageMemory.h"
#include "Runtime/Serialization/TypeTree/SameText.h"

#include <cstring>

TypeTreeReadPlan::TypeTreeReadPlan(const TypeTree& storedTree)
    : m_StoredTree(&storedTree), m_Steps(kMemSerialization), m_Text(kMemSerialization)
{
}

bool TypeTreeReadPlan::Record(const Step& step, const char* name, const char* typeName)
{
    if (m_Steps.size() >= kMaxSteps)
        return false;
    Step stored = step;
    stored.nameOffset = StoreText(name);
    stored.typeOffset = StoreText(typeName);
    stored.name = name;
    stored.typeName = typeName;
    stored.namesAreConstant = IsReadOnlyImageMemory(name) && IsReadOnlyImageMemory(typeName);
    const bool foundWithItsType = step.result > 0;
    stored.directName = stored.namesAreConstant && step.options == 0 && foundWithItsType &&
                                step.depth > 0 && step.relativeOffset != kSearchedPosition
                            ? name
                            : nullptr;
    m_Steps.PushBack(stored);
    return true;
}

bool TypeTreeReadPlan::HasSameText(const Step& step, const char* name,
                                   const char* typeName) const
{
    return SameText(name, m_Text.data() + step.nameOffset) &&
           SameText(typeName, m_Text.data() + step.typeOffset);
}

std::uint32_t TypeTreeReadPlan::StoreText(const char* text)
{
    const auto offset = static_cast<std::uint32_t>(m_Text.size());
    const std::size_t length = std::strlen(text) + 1;
    m_Text.Resize(m_Text.size() + length);
    std::memcpy(m_Text.data() + offset, text, length);
    return offset;
}
