#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/IMGUI/GUIClipStack.h"
#include "Runtime/Player/Input/InputEvent.h"

#include <cstdint>
#include <string>

class ControlNameMap;
struct BehaviourGUIData;
struct GUIWindowList;

inline constexpr int kIMGUIDisplayCount = 8;

// The control bookkeeping that all displays share.
struct IMGUISharedControls
{
    std::int32_t nextControlID = 1;
    std::int32_t hotControl = 0;
    std::uint8_t hoverEnabled = 1;
    // While set, no "OnGUI" runs.
    std::uint8_t suspended = 0;
};

// The immediate-mode GUI's state of one display: what script code sets between controls, the
// event being processed, the keyboard control, the running behaviour's control ids and the
// clip stack.
struct IMGUIState
{
    explicit IMGUIState(int display);
    ~IMGUIState();
    IMGUIState(const IMGUIState&) = delete;
    IMGUIState& operator=(const IMGUIState&) = delete;

    // Makes the event the state's own one; an owned previous event is freed.
    void SetEvent(InputEvent* newEvent);
    // The event record is about to be freed: when it is this state's event, the state takes a
    // copy of its own instead.
    void ForgetEvent(const InputEvent* gone);
    void BeginBehaviour(BehaviourGUIData& data);
    void EndBehaviour();

    std::int32_t keyboardControl = 0;
    ControlNameMap* namedControls = nullptr;
    GUIWindowList* windows = nullptr;
    ColorRGBA color{1, 1, 1, 1};
    ColorRGBA backgroundColor{1, 1, 1, 1};
    ColorRGBA contentColor{1, 1, 1, 1};
    std::int32_t enabled = 1;
    std::int32_t changed = 0;
    std::int32_t depth = 0;
    std::int32_t focusAllowed = 1;
    basic_string* pendingControlName = nullptr;
    std::u16string* mouseTooltip = nullptr;
    std::u16string* keyboardTooltip = nullptr;
    BehaviourGUIData* behaviourData = nullptr;
    GUIClipStack clip;
    std::int32_t mouseOverGUI = 0;
    IMGUISharedControls* shared = nullptr;
    InputEvent* event = nullptr;
    bool ownsEvent = false;
    InputEvent spareEvent;
    std::int32_t guiDepth = 0;
    float pixelsPerPoint = 1.0f;
    std::int32_t displayIndex = 0;
};

// The eight display states and the shared record; created by the module's start-up.
void CreateIMGUIStates();
void DestroyIMGUIStates();
// Null for an index outside 0-7 or before start-up.
IMGUIState* GetIMGUIState(int display);
// The state of the display whose event is being dispatched, else display 0's.
IMGUIState* GetCurrentIMGUIState();
IMGUISharedControls* GetIMGUISharedControls();
void PushIMGUIDisplay(int display);
void PopIMGUIDisplay();
int CurrentIMGUIDisplay();

// The type code script code and passive controls see.
std::int64_t GetFilteredEventType(const IMGUIState& state, const InputEvent& event);
// The type code one control sees: the hot and focused controls keep theirs outside the clip.
std::int64_t GetEventTypeForControl(const IMGUIState& state, const InputEvent& event,
                                    std::int32_t controlID);
