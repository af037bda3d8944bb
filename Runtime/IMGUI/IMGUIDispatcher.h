#pragma once

#include "Runtime/Objects/BehaviourListNode.h"
#include "Runtime/Player/Input/InputEvent.h"

#include <cstdint>
#include <vector>

class Behaviour;
class ControlNameMap;
struct BehaviourGUIData;
struct GUIWindowList;

// How the dispatcher reaches a behaviour of its list; the script behaviours fill it in.
struct GUIBehaviourCalls
{
    // Runs the behaviour's "OnGUI"; true when the event ended as used.
    bool (*run)(Behaviour& behaviour, int layoutFlag, int skinMode, int display) = nullptr;
    bool (*usesLayout)(const Behaviour& behaviour) = nullptr;
    std::int32_t (*displayMask)(const Behaviour& behaviour) = nullptr;
    // The behaviour's control-id data, made on first use.
    BehaviourGUIData* (*data)(Behaviour& behaviour) = nullptr;
};
void SetGUIBehaviourCalls(const GUIBehaviourCalls& calls);

// What survives of a display between events.
struct DisplayFocusRecord
{
    std::int32_t keyboardControl = 0;
    std::int32_t focusAllowed = 1;
    GUIWindowList* windows = nullptr;
    ControlNameMap* namedControls = nullptr;
};

// Calls the behaviours with "OnGUI": every queued input event once per frame, and a repaint per
// display after its cameras. Layout behaviours get a layout pass first and are visited in depth
// order; used input events leave the queue; Tab and Shift+Tab move the keyboard focus.
class IMGUIDispatcher
{
public:
    IMGUIDispatcher();
    ~IMGUIDispatcher();
    IMGUIDispatcher(const IMGUIDispatcher&) = delete;
    IMGUIDispatcher& operator=(const IMGUIDispatcher&) = delete;

    void AddGUIBehaviour(BehaviourListNode& node);
    void ProcessInputEvents();
    void RepaintDisplay(int display);
    // One event through the behaviours of its display; the final type is written back.
    void DispatchEvent(InputEvent& event, bool isInputPass);

    DisplayFocusRecord& Focus(int display) { return m_Focus[std::size_t(display)]; }
    bool MouseUsedByGUI() const { return m_MouseUsedByGUI; }
    float LastInputTime(int display) const { return m_LastInputTime[std::size_t(display)]; }

private:
    struct Entry
    {
        Behaviour* behaviour;
        std::int32_t instanceID;
        std::int32_t depth;
    };

    void LoadFocus(int display);
    void StoreFocus(int display);
    bool Call(const Entry& entry, int display);

    BehaviourListNode m_Behaviours;
    bool m_MouseUsedByGUI = false;
    std::vector<Entry> m_Sorted;
    float m_LastInputTime[8] = {};
    InputEvent m_LastEvent[8];
    DisplayFocusRecord m_Focus[8];
};

IMGUIDispatcher* GetIMGUIDispatcher();
