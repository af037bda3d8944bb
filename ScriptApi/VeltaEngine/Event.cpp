#include "ScriptApi/VeltaEngine/Event.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
namespace
{
using Self = Quenix::Object*;
} // namespace

Event::Event() : Event(0)
{
}

Event::Event(std::int32_t displayIndex)
{
    InternalCall<"VeltaEngine.Event::Init(System.Int32)", void(Self, std::int32_t)>::Invoke(this, displayIndex);
}

Event::~Event()
{
    // A finalizer lets nothing escape.
    try
    {
        InternalCall<"VeltaEngine.Event::Cleanup()", void(Self)>::Invoke(this);
    }
    catch (...)
    {
    }
}

std::int32_t Event::get_rawType()
{
    return InternalCall<"VeltaEngine.Event::get_rawType()", std::int32_t(Self)>::Invoke(this);
}

std::int32_t Event::get_type()
{
    return InternalCall<"VeltaEngine.Event::get_type()", std::int32_t(Self)>::Invoke(this);
}

Vector2 Event::get_mousePosition()
{
    return InternalCall<"VeltaEngine.Event::Internal_GetMousePosition(VeltaEngine.Vector2&)",
                        void(Self, Vector2*)>::InvokeReturningValue(this);
}

std::int32_t Event::get_modifiers()
{
    return InternalCall<"VeltaEngine.Event::get_modifiers()", std::int32_t(Self)>::Invoke(this);
}

char16_t Event::get_character()
{
    return InternalCall<"VeltaEngine.Event::get_character()", char16_t(Self)>::Invoke(this);
}

Quenix::String Event::get_commandName()
{
    const Quenix::Ref<Quenix::Object> text =
        InternalCall<"VeltaEngine.Event::get_commandName()", Quenix::Ref<Quenix::Object>(Self)>::Invoke(this);
    return Quenix::String(static_cast<Quenix::StringObject*>(text.Get()));
}

std::int32_t Event::get_keyCode()
{
    return InternalCall<"VeltaEngine.Event::get_keyCode()", std::int32_t(Self)>::Invoke(this);
}

void Event::set_displayIndex(std::int32_t value)
{
    InternalCall<"VeltaEngine.Event::set_displayIndex(System.Int32)", void(Self, std::int32_t)>::Invoke(this,
                                                                                                       value);
}

void Event::SetNativeEvent(void* nativeEvent)
{
    InternalCall<"VeltaEngine.Event::Internal_SetNativeEvent(System.IntPtr)", void(void*)>::Invoke(nativeEvent);
}

bool Event::PopEvent(const Quenix::Ref<Event>& outEvent)
{
    return InternalCall<"VeltaEngine.Event::PopEvent(VeltaEngine.Event)", bool(Self)>::Invoke(outEvent.Get());
}

void Event::Internal_MakeMasterEventCurrent(std::int32_t displayIndex)
{
    if (s_MasterEvent.Get() == nullptr)
        s_MasterEvent = Quenix::New<Event>(displayIndex);
    s_MasterEvent->set_displayIndex(displayIndex);
    s_Current = s_MasterEvent;
    SetNativeEvent(s_MasterEvent->m_Ptr);
}

const Quenix::ClassInfo& Event::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Event::m_Ptr, "m_Ptr", kFieldPrivate),
        DescribeStaticField(&Event::s_Current, "s_Current", kFieldPrivate),
        DescribeStaticField(&Event::s_MasterEvent, "s_MasterEvent", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&Event::get_rawType>("get_rawType"),
        DescribeMethod<&Event::get_type>("get_type"),
        DescribeMethod<&Event::get_mousePosition>("get_mousePosition"),
        DescribeMethod<&Event::get_keyCode>("get_keyCode"),
        DescribeMethod<&Event::PopEvent>("PopEvent"),
        DescribeMethod<&Event::get_current>("get_current"),
        DescribeMethod<&Event::Internal_MakeMasterEventCurrent>("Internal_MakeMasterEventCurrent"),
    };
    static const ClassInfo info = DescribeClass<Event>("VeltaEngine", "Event", fields, methods);
    return info;
}
} // namespace VeltaEngine
