#pragma once

#include "Platform/Quenix/List.h"
#include "ScriptApi/VeltaEngine/Events/ListenerCall.h"

namespace VeltaEngine::Events
{
// The calls of one event: the persistent ones (from serialized listeners) first, then the
// runtime ones in the order they were added. The execution list is rebuilt only after a change.
class ListenerCallList final : public Quenix::Object
{
    QUENIX_CLASS(ListenerCallList, Quenix::Object);

public:
    using CallList = Quenix::List<Quenix::Ref<ListenerCallBase>>;

    ListenerCallList();

    void AddPersistentCall(const Quenix::Ref<ListenerCallBase>& call);
    void AddListener(const Quenix::Ref<ListenerCallBase>& call);
    // Every runtime call that matches goes, in one pass; persistent calls stay.
    void RemoveListener(Quenix::Object* target, const Quenix::MethodInfo* method);
    void ClearPersistent();
    // A change made by a listener takes effect at the next invocation; the count is read
    // before every step, so a nested rebuild changes what this loop still visits.
    void Invoke(const ArgumentArray& arguments);

    CallList persistentCalls;
    CallList runtimeCalls;
    CallList executionList;
    bool needsRebuild = true;
};
} // namespace VeltaEngine::Events
