#include "ScriptApi/VeltaEngine/Events/ListenerCallList.h"

#include "Platform/Quenix/ListImpl.h"

namespace VeltaEngine::Events
{
using Quenix::Ref;

ListenerCallList::ListenerCallList()
    : persistentCalls(CallList::New()), runtimeCalls(CallList::New()),
      executionList(CallList::New())
{
}

void ListenerCallList::AddPersistentCall(const Ref<ListenerCallBase>& call)
{
    persistentCalls.Add(call);
    needsRebuild = true;
}

void ListenerCallList::AddListener(const Ref<ListenerCallBase>& call)
{
    runtimeCalls.Add(call);
    needsRebuild = true;
}

void ListenerCallList::RemoveListener(Quenix::Object* target, const Quenix::MethodInfo* method)
{
    runtimeCalls.RemoveAll([&](const Ref<ListenerCallBase>& call)
                           { return call->Matches(target, method); });
    needsRebuild = true;
}

void ListenerCallList::ClearPersistent()
{
    persistentCalls.Clear();
    needsRebuild = true;
}

void ListenerCallList::Invoke(const ArgumentArray& arguments)
{
    if (needsRebuild)
    {
        executionList.Clear();
        for (std::int32_t i = 0; i < persistentCalls.Count(); ++i)
            executionList.Add(persistentCalls[i]);
        for (std::int32_t i = 0; i < runtimeCalls.Count(); ++i)
            executionList.Add(runtimeCalls[i]);
        needsRebuild = false;
    }
    for (std::int32_t i = 0; i < executionList.Count(); ++i)
    {
        const Ref<ListenerCallBase> call = executionList[i];
        call->Invoke(arguments);
    }
}

const Quenix::ClassInfo& ListenerCallList::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&ListenerCallList::persistentCalls, "persistentCalls", kFieldPrivate),
        DescribeField(&ListenerCallList::runtimeCalls, "runtimeCalls", kFieldPrivate),
        DescribeField(&ListenerCallList::executionList, "executionList", kFieldPrivate),
        DescribeField(&ListenerCallList::needsRebuild, "needsRebuild", kFieldPrivate),
    };
    static const ClassInfo info =
        DescribeClass<ListenerCallList>("VeltaEngine.Events", "ListenerCallList", fields);
    return info;
}
} // namespace VeltaEngine::Events
