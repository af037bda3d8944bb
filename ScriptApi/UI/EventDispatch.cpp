#include "ScriptApi/UI/EventDispatch.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/Debug.h"

#include <string>

namespace VeltaEngine::EventSystems
{
UI::ReusePool<EventDispatch::Handlers>& EventDispatch::HandlerListPool()
{
    if (s_HandlerListPool.Get() == nullptr)
        s_HandlerListPool = Quenix::New<UI::ReusePool<Handlers>>(
            nullptr, UI::ReusePool<Handlers>::Action::Bind<&UI::SharedListPool<Quenix::Ref<Component>>::ClearOnRelease>());
    return *s_HandlerListPool;
}

bool EventDispatch::IsLive(const Quenix::Ref<GameObject>& gameObject)
{
    return Object::IsNativeObjectAlive(gameObject.Get());
}

void EventDispatch::CollectTransformChain(const Quenix::Ref<GameObject>& root)
{
    if (s_TransformChain.IsNull())
        s_TransformChain = Quenix::List<Quenix::Ref<Transform>>::New();
    s_TransformChain.Clear();
    if (!IsLive(root))
        return;
    for (Quenix::Ref<Transform> transform = root->get_transform(); transform.Get() != nullptr;
         transform = transform->get_parent())
        s_TransformChain.Add(transform);
}

void EventDispatch::ThrowNullResults()
{
    Quenix::Throw<System::ArgumentException>(Quenix::StringFromUtf8("The handler list to fill is null"),
                                             Quenix::StringFromUtf8("results"));
}

void EventDispatch::ThrowWrongEventData(const Quenix::Object& eventData, const Quenix::ClassInfo& wanted)
{
    Quenix::Throw<System::ArgumentException>(Quenix::StringFromUtf8(
        std::string("Invalid type: ") + eventData.GetClass()->name + " passed to event expecting " + wanted.name));
}

void EventDispatch::ReportCastFailure(const Quenix::Object& element, const char* wanted)
{
    const Quenix::Ref<System::Exception> failure = Quenix::New<System::Exception>(Quenix::StringFromUtf8(
        std::string("Type ") + wanted + " expected " + element.GetClass()->name + " received."));
    Debug::LogException(failure.Get());
}

void EventDispatch::ReportHandlerException(Quenix::Object* exception)
{
    Debug::LogException(static_cast<System::Exception*>(exception));
}
} // namespace VeltaEngine::EventSystems
