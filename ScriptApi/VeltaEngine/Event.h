#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/Vector2.h"

#include <cstdint>

namespace VeltaEngine
{
// One input event as the immediate-mode GUI reads it, kept in an engine record of its own.
class Event : public Quenix::Object
{
    QUENIX_CLASS(Event, Quenix::Object);

public:
    // A fresh event (type not set) on display 0.
    Event();
    explicit Event(std::int32_t displayIndex);
    ~Event() override;

    // The type as queued.
    std::int32_t get_rawType();
    // The type as the GUI sees it: pointer events outside the clip, and all but repaints and
    // layouts while the GUI is disabled, read as ignored.
    std::int32_t get_type();
    Vector2 get_mousePosition();
    std::int32_t get_modifiers();
    char16_t get_character();
    Quenix::String get_commandName();
    std::int32_t get_keyCode();
    void set_displayIndex(std::int32_t value);
    // Makes the engine event at the address the current event of its display's GUI state.
    static void SetNativeEvent(void* nativeEvent);

    // Moves the front of the engine's event queue into the event; false when it is empty.
    static bool PopEvent(const Quenix::Ref<Event>& outEvent);

    // The event GUI code is processing: the master event, once the engine installed it.
    static Quenix::Ref<Event> get_current() { return s_Current; }
    // Called by the engine before GUI code runs for the display: the one master event (made on
    // the first call) becomes current, and its record the display's current engine event.
    static void Internal_MakeMasterEventCurrent(std::int32_t displayIndex);

    static inline Quenix::Ref<Event> s_Current;
    static inline Quenix::Ref<Event> s_MasterEvent;

    // The engine record's address (first field: the engine's calls find it there).
    void* m_Ptr = nullptr;
};
} // namespace VeltaEngine
