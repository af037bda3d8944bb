#pragma once

#include "Platform/Quenix/List.h"
#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/LayoutGroup.h"

namespace VeltaEngine
{
// The automatic layout of one GUI owner (or window) kept from one event to the next: the group
// new entries go to, the stack of open groups (its bottom the top-level group) and the group
// of the windows' content groups.
class StoredLayout : public Quenix::Object
{
    QUENIX_CLASS(StoredLayout, Quenix::Object);

public:
    StoredLayout();

    Quenix::Ref<LayoutGroup> topLevel;
    Quenix::List<Quenix::Ref<LayoutGroup>> groupStack;
    Quenix::Ref<LayoutGroup> windows;
};
} // namespace VeltaEngine
