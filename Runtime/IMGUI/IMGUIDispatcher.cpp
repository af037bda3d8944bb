#include "Runtime/IMGUI/IMGUIDispatcher.h"

#include "Runtime/IMGUI/BehaviourGUIData.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Player/Input/ControlNameMap.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/ImguiScriptCallbacks.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"

#include <algorithm>

namespace
{
GUIBehaviourCalls s_Calls;
// Behaviour lists are walked with a bound: a list that a script keeps growing still ends.
constexpr int kMaxBehavioursPerEvent = 1 << 20;

void CallEngineScriptMethod(const char* className, const char* method, int display,
                            bool withDisplay)
{
    const ScriptingClass* scriptClass =
        FindScriptingClass("VeltaEngine.dll", "VeltaEngine", className);
    const ScriptingMethod* found =
        scriptClass != nullptr ? ScriptingFindMethodByName(scriptClass, method) : nullptr;
    if (found == nullptr)
        return;
    ManagedInvocation invocation = ManagedInvocation::ForMethod(found);
    if (withDisplay)
        invocation.AddInt(display);
    invocation.Invoke(nullptr);
}

float RealtimeNow()
{
    TimeManager* time = GetTimeManagerInstance();
    return time != nullptr ? time->GetRealtimeSinceStartup() : 0.0f;
}
} // namespace

void SetGUIBehaviourCalls(const GUIBehaviourCalls& calls)
{
    s_Calls = calls;
}

IMGUIDispatcher::IMGUIDispatcher()
{
    m_Behaviours.previous = m_Behaviours.next = &m_Behaviours;
    for (int display = 0; display < 8; ++display)
        m_LastEvent[display] = InputEvent(0);
}

IMGUIDispatcher::~IMGUIDispatcher()
{
    while (m_Behaviours.next != &m_Behaviours)
        m_Behaviours.next->Unlink();
    m_Behaviours.previous = m_Behaviours.next = nullptr;
    for (DisplayFocusRecord& focus : m_Focus)
    {
        DestroyGUIWindowList(focus.windows);
        delete focus.namedControls;
    }
}

void IMGUIDispatcher::AddGUIBehaviour(BehaviourListNode& node)
{
    if (&node == &m_Behaviours)
        return;
    node.Unlink();
    node.InsertBefore(m_Behaviours);
}

void IMGUIDispatcher::LoadFocus(int display)
{
    IMGUIState& state = *GetIMGUIState(display);
    DisplayFocusRecord& focus = m_Focus[std::size_t(display)];
    state.keyboardControl = focus.keyboardControl;
    state.namedControls = focus.namedControls;
    state.windows = focus.windows;
    state.focusAllowed = focus.focusAllowed;
    focus.windows = nullptr;
    state.pixelsPerPoint = 1.0f;
}

void IMGUIDispatcher::StoreFocus(int display)
{
    IMGUIState& state = *GetIMGUIState(display);
    DisplayFocusRecord& focus = m_Focus[std::size_t(display)];
    focus.keyboardControl = state.keyboardControl;
    focus.namedControls = state.namedControls;
    focus.windows = state.windows;
    focus.focusAllowed = state.focusAllowed;
    if (state.windows != nullptr)
        state.windows->ReleaseReferences();
    state.namedControls = nullptr;
    state.windows = nullptr;
}

bool IMGUIDispatcher::Call(const Entry& entry, int display)
{
    // An entry whose behaviour was destroyed during the event is skipped.
    if (InstanceIdToObject(entry.instanceID) != entry.behaviour || s_Calls.run == nullptr)
        return false;
    return s_Calls.run(*entry.behaviour, 1, 0, display);
}

void IMGUIDispatcher::DispatchEvent(InputEvent& event, bool isInputPass)
{
    const int d = event.display >= 0 && event.display < kIMGUIDisplayCount ? event.display : 0;
    IMGUIState* found = GetIMGUIState(d);
    if (found == nullptr)
        return;
    IMGUIState& state = *found;
    if (const ScriptingMethod* makeCurrent = GetImguiScriptCallbacks().makeMasterEventCurrent)
    {
        ManagedInvocation invocation = ManagedInvocation::ForMethod(makeCurrent);
        invocation.AddInt(d);
        invocation.Invoke(nullptr);
    }
    *state.event = event;
    PushIMGUIDisplay(d);
    LoadFocus(d);
    if (m_Behaviours.next == &m_Behaviours)
    {
        StoreFocus(d);
        m_MouseUsedByGUI = false;
        PopIMGUIDisplay();
        return;
    }
    const std::int64_t origType = state.event->type;
    int tabDirection = 0;
    if (origType == 4 && (state.event->character == 9 || state.event->character == 25))
        tabDirection = (state.event->modifiers & 1) ? -1 : 1;

    bool used = false;
    std::vector<Entry> layout;
    int visited = 0;
    // The next node is read before the call: a behaviour may leave the list while it runs.
    for (BehaviourListNode* node = m_Behaviours.next;
         node != &m_Behaviours && visited < kMaxBehavioursPerEvent; ++visited)
    {
        BehaviourListNode* next = node->next;
        Behaviour* behaviour = node->owner;
        const std::int32_t mask =
            s_Calls.displayMask != nullptr ? s_Calls.displayMask(*behaviour) : 1;
        if (behaviour != nullptr && (mask & (1 << (d % 32))) != 0)
        {
            if (s_Calls.usesLayout == nullptr || !s_Calls.usesLayout(*behaviour))
            {
                if (!used && s_Calls.run != nullptr)
                    used = s_Calls.run(*behaviour, 0, 0, d);
            }
            else
                layout.push_back({behaviour, behaviour->GetInstanceID(), 0});
        }
        if (next == nullptr || !node->IsInList())
            break;
        node = next;
    }

    const bool modal = HasModalWindow(state);
    m_Sorted.clear();
    if (!layout.empty())
    {
        state.event->type = 8;
        BeginWindows(state, !modal);
        for (Entry& entry : layout)
        {
            if (InstanceIdToObject(entry.instanceID) != entry.behaviour)
                continue;
            if (s_Calls.run != nullptr)
                s_Calls.run(*entry.behaviour, 1, 0, d);
            entry.depth = state.depth;
            m_Sorted.push_back(entry);
        }
        state.clip.BeginOnGUI(*state.event);
        EndWindows(state, !modal);
        state.clip.EndOnGUI(*state.event);
        std::stable_sort(m_Sorted.begin(), m_Sorted.end(),
                         [](const Entry& a, const Entry& b) { return a.depth < b.depth; });
        state.event->type = origType;
    }

    const int n = int(m_Sorted.size());
    if (!isInputPass)
    {
        state.mouseOverGUI = 0;
        m_MouseUsedByGUI = false;
        BeginWindows(state, !modal);
        bool windowsDrawn = false;
        for (int i = 1; i <= n; ++i)
        {
            const Entry& entry = m_Sorted[std::size_t(n - i)];
            bool windowsNow = false;
            if (!windowsDrawn)
            {
                windowsNow = i == n || m_Sorted[std::size_t(n - i - 1)].depth < 1;
                windowsDrawn = windowsNow;
            }
            Call(entry, d);
            if (windowsNow)
            {
                state.clip.BeginOnGUI(*state.event);
                EndWindows(state, !modal);
                state.clip.EndOnGUI(*state.event);
            }
        }
        if (modal)
        {
            state.clip.BeginOnGUI(*state.event);
            RepaintModalWindow(state);
            state.clip.EndOnGUI(*state.event);
        }
    }
    else
    {
        state.mouseOverGUI = m_MouseUsedByGUI ? 1 : 0;
        if (!used)
        {
            bool windowsDone = false;
            for (int i = 1; i <= n; ++i)
            {
                const Entry& entry = m_Sorted[std::size_t(i - 1)];
                const bool around = !windowsDone && ((!modal && i != n) ? entry.depth >= 1 : true);
                if (around)
                    BeginWindows(state, !modal);
                used = Call(entry, d);
                if (around)
                {
                    EndWindows(state, !modal);
                    windowsDone = true;
                }
                if (used)
                    break;
            }
        }
        if (origType == 0 && !used)
            state.keyboardControl = 0;
        if (origType == 0 || origType == 1)
            state.mouseOverGUI = (used || state.mouseOverGUI) ? 1 : 0;
    }

    if (tabDirection != 0 && !used && !m_Sorted.empty())
    {
        std::vector<BehaviourGUIData*> list;
        if (GUIWindow* focused = FindFocusedWindow(state))
            list.push_back(&focused->data);
        else if (s_Calls.data != nullptr)
            for (const Entry& entry : m_Sorted)
                if (InstanceIdToObject(entry.instanceID) == entry.behaviour)
                    if (BehaviourGUIData* data = s_Calls.data(*entry.behaviour))
                        list.push_back(data);
        state.keyboardControl = NextKeyboardControl(list, tabDirection == 1);
    }
    // The layout pass put the original type back: a use before it must still show.
    if (used)
        state.event->type = InputEvent::kUsed;
    StoreFocus(d);
    m_MouseUsedByGUI = state.mouseOverGUI != 0;
    if (m_MouseUsedByGUI)
        CallEngineScriptMethod("SendMouseEvents", "SetMouseMoved", d, false);
    event.type = state.event->type;
    PopIMGUIDisplay();
}

void IMGUIDispatcher::ProcessInputEvents()
{
    GUIEventManager* queue = GetGUIEventManager();
    if (queue == nullptr)
        return;
    for (int display = 0; display < 8; ++display)
        if (const InputEvent* newest = queue->FindLastEventForDisplay(display))
            m_LastEvent[display] = *newest;
    std::vector<std::int32_t> usedPositions;
    for (std::int32_t j = 0; j < queue->GetEventCount(); ++j)
    {
        InputEvent local = queue->GetEventAt(j);
        if (local.type == InputEvent::kMouseMove)
            continue;
        if ((local.type == 0 || local.type == 1 || local.type == 4) && local.display >= 0 &&
            local.display < 8)
            m_LastInputTime[local.display] = RealtimeNow();
        DispatchEvent(local, true);
        if (local.type == InputEvent::kUsed)
            usedPositions.push_back(j);
    }
    for (auto it = usedPositions.rbegin(); it != usedPositions.rend(); ++it)
        queue->RemoveEventAt(*it);
}

void IMGUIDispatcher::RepaintDisplay(int display)
{
    if (display < 0 || display >= 8)
        return;
    InputEvent local = m_LastEvent[display];
    local.type = InputEvent::kRepaint;
    local.display = display;
    DispatchEvent(local, false);
}
