#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

#include <cstdint>

struct BehaviourGUIData;
struct BehaviourListNode;

// The immediate-mode GUI module as the rest of the engine reaches it (GetIIMGUIInterface).
class IIMGUI
{
public:
    virtual ~IIMGUI() = default;
    // Runs one behaviour's "OnGUI" for the display's current event; true when the event ended
    // as used.
    virtual bool RunOnGUI(int display, BehaviourGUIData* data, int layoutFlag, int skinMode,
                          const ScriptingMethod* method, const void* methodInfo,
                          std::int32_t instanceID) = 0;
    // Links a behaviour with "OnGUI" at the tail of the GUI behaviour list.
    virtual void AddGUIBehaviour(BehaviourListNode& node) = 0;
    virtual const ScriptingClass* GetGUIStyleClass() = 0;
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual int Reserved6() { return 0; }
    // The displays whose events the class's "OnGUI" receives, as a bit mask.
    virtual std::int32_t GetGUITargetDisplayMask(const ScriptingClass* scriptClass) = 0;
};
