#pragma once

#include "Runtime/IMGUI/IIMGUI.h"

// The immediate-mode GUI module: runs the behaviours' "OnGUI" through the dispatcher. Startup
// publishes it as the engine's IIMGUI and fills the player's GUI input and repaint hooks;
// Shutdown undoes both.
class IMGUIModule : public IIMGUI
{
public:
    static void Startup();
    static void Shutdown();

    bool RunOnGUI(int display, BehaviourGUIData* data, int layoutFlag, int skinMode,
                  const ScriptingMethod* method, const void* methodInfo,
                  std::int32_t instanceID) override;
    void AddGUIBehaviour(BehaviourListNode& node) override;
    const ScriptingClass* GetGUIStyleClass() override;
    std::int32_t GetGUITargetDisplayMask(const ScriptingClass* scriptClass) override;
};

// The player-loop slot of the GUI input pass.
inline constexpr int kPlayerLoopSlotGUIInput = 50;

// Runs one behaviour's "OnGUI" for the display's current event: returns false at once while
// the GUI is suspended or the script object is gone; an exception out of "OnGUI" unwinds the
// clip stack and is logged unless the GUI's own script code expected it. True when the event
// ended as used.
bool RunBehaviourOnGUI(int display, BehaviourGUIData* data, int layoutFlag, int skinMode,
                       const ScriptingMethod* method, std::int32_t instanceID);

// While suspended no "OnGUI" runs (a modal engine dialog, a domain reload).
void SuspendIMGUI();
void ResumeIMGUI();
