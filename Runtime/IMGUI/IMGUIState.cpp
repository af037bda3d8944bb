#include "Runtime/IMGUI/IMGUIState.h"

#include "Runtime/IMGUI/BehaviourGUIData.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Player/Input/ControlNameMap.h"

#include <array>

namespace
{
std::array<IMGUIState*, kIMGUIDisplayCount> s_States{};
IMGUISharedControls* s_Shared = nullptr;
// Dispatches nest at most once per display and script call; deeper pushes are refused.
constexpr int kDisplayStackDepth = 64;
int s_DisplayStack[kDisplayStackDepth];
int s_DisplayTop = -1;
int s_DisplayOverflow = 0;

bool IsPointerEvent(std::int64_t type)
{
    return type == 0 || type == 1 || type == 2 || type == 3 || type == 20 || type == 21;
}

bool IsKeyEvent(std::int64_t type)
{
    return type == 4 || type == 5 || type == 6;
}
} // namespace

IMGUIState::IMGUIState(int display) : spareEvent(display), displayIndex(display) {}

IMGUIState::~IMGUIState()
{
    if (ownsEvent)
        delete event;
    delete namedControls;
    delete pendingControlName;
    delete mouseTooltip;
    delete keyboardTooltip;
    DestroyGUIWindowList(windows);
}

void IMGUIState::ForgetEvent(const InputEvent* gone)
{
    if (gone == nullptr || event != gone)
        return;
    event = new InputEvent(*gone);
    ownsEvent = true;
}

void IMGUIState::SetEvent(InputEvent* newEvent)
{
    if (newEvent == event)
        return;
    if (ownsEvent)
        delete event;
    ownsEvent = false;
    event = newEvent;
}

void IMGUIState::BeginBehaviour(BehaviourGUIData& data)
{
    behaviourData = &data;
    color = backgroundColor = contentColor = ColorRGBA(1, 1, 1, 1);
    enabled = 1;
    changed = 0;
    depth = 1;
    data.BeginPass();
    ++guiDepth;
}

void IMGUIState::EndBehaviour()
{
    delete pendingControlName;
    delete mouseTooltip;
    delete keyboardTooltip;
    pendingControlName = nullptr;
    mouseTooltip = nullptr;
    keyboardTooltip = nullptr;
    behaviourData = nullptr;
    --guiDepth;
}

void CreateIMGUIStates()
{
    if (s_Shared == nullptr)
        s_Shared = new IMGUISharedControls();
    for (int display = 0; display < kIMGUIDisplayCount; ++display)
    {
        if (s_States[std::size_t(display)] != nullptr)
            continue;
        auto* state = new IMGUIState(display);
        state->shared = s_Shared;
        state->event = new InputEvent(display);
        state->ownsEvent = true;
        s_States[std::size_t(display)] = state;
    }
    s_DisplayTop = -1;
    s_DisplayOverflow = 0;
}

void DestroyIMGUIStates()
{
    for (IMGUIState*& state : s_States)
    {
        delete state;
        state = nullptr;
    }
    delete s_Shared;
    s_Shared = nullptr;
    s_DisplayTop = -1;
}

IMGUIState* GetIMGUIState(int display)
{
    return display >= 0 && display < kIMGUIDisplayCount ? s_States[std::size_t(display)] : nullptr;
}

IMGUIState* GetCurrentIMGUIState()
{
    return GetIMGUIState(CurrentIMGUIDisplay());
}

IMGUISharedControls* GetIMGUISharedControls()
{
    return s_Shared;
}

void PushIMGUIDisplay(int display)
{
    if (s_DisplayTop + 1 >= kDisplayStackDepth)
    {
        ++s_DisplayOverflow;
        return;
    }
    s_DisplayStack[++s_DisplayTop] = display;
}

void PopIMGUIDisplay()
{
    if (s_DisplayOverflow > 0)
        --s_DisplayOverflow;
    else if (s_DisplayTop >= 0)
        --s_DisplayTop;
}

int CurrentIMGUIDisplay()
{
    return s_DisplayTop >= 0 ? s_DisplayStack[s_DisplayTop] : 0;
}

std::int64_t GetFilteredEventType(const IMGUIState& state, const InputEvent& event)
{
    const std::int64_t type = event.type;
    if (state.enabled == 0)
        return type == 7 || type == 8 || type == 12 ? type : 11;
    if (state.clip.MouseInsideClip())
        return type;
    return type == 0 || type == 1 || type == 9 || type == 10 || type == 16 ? 11 : type;
}

std::int64_t GetEventTypeForControl(const IMGUIState& state, const InputEvent& event,
                                    std::int32_t controlID)
{
    const std::int32_t hot = state.shared != nullptr ? state.shared->hotControl : 0;
    if (hot == 0)
        return GetFilteredEventType(state, event);
    const std::int64_t type = event.type;
    if (IsPointerEvent(type))
    {
        if (state.enabled == 0)
            return 11;
        return state.clip.MouseInsideClip() || controlID == hot ? type : 11;
    }
    if (IsKeyEvent(type))
    {
        if (state.enabled == 0)
            return 11;
        return state.clip.MouseInsideClip() || controlID == hot ||
                       controlID == state.keyboardControl
                   ? type
                   : 11;
    }
    return type;
}
