#include "Runtime/GI/LightProbeGroup.h"

TypeRecord LightProbeGroup::s_TypeRecord;

// The head of the doubly linked list of enabled groups: the first and the last, both null while
// the list is empty. Constant-initialised, so it is ready before any group can be enabled.
// Unlinking a group that is not in the list changes nothing.
struct LightProbeGroupList
{
    LightProbeGroup* previous = nullptr;
    LightProbeGroup* next = nullptr;

    bool Empty() const { return next == nullptr; }
    void Link(LightProbeGroup& group)
    {
        group.m_Next = nullptr;
        group.m_Previous = previous;
        if (previous != nullptr)
            previous->m_Next = &group;
        else
            next = &group;
        previous = &group;
    }
    void Unlink(LightProbeGroup& group)
    {
        if (group.m_Previous != nullptr)
            group.m_Previous->m_Next = group.m_Next;
        else if (next == &group)
            next = group.m_Next;
        if (group.m_Next != nullptr)
            group.m_Next->m_Previous = group.m_Previous;
        else if (previous == &group)
            previous = group.m_Previous;
        group.m_Previous = group.m_Next = nullptr;
    }
};

namespace
{
LightProbeGroupList s_EnabledGroups;
} // namespace

LightProbeGroup::LightProbeGroup(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

LightProbeGroup::~LightProbeGroup()
{
    s_EnabledGroups.Unlink(*this);
}

void LightProbeGroup::AddToManager()
{
    s_EnabledGroups.Link(*this);
}

void LightProbeGroup::RemoveFromManager()
{
    s_EnabledGroups.Unlink(*this);
}

LightProbeGroup* LightProbeGroup::FirstEnabled()
{
    return s_EnabledGroups.next;
}

LightProbeGroup* LightProbeGroup::NextEnabled() const
{
    return m_Next;
}
