#pragma once

#include "Runtime/Core/Math/Rect.h"

#include <cstdint>
#include <vector>

struct IMGUIState;

// One control id handed out to a behaviour's GUI code, recognised by its hint.
struct ControlIDEntry
{
    std::int32_t hint = 0;
    std::int32_t id = 0;
    std::uint8_t focusable = 0;
    Rectf rect{-1, -1, -1, -1};
};

// The control-id bookkeeping of one behaviour (or window): ids stay stable across the layout,
// event and repaint passes as long as each pass asks for the same hints in the same order.
// The tab-scan fields record, per key-down pass, the focusable controls around the keyboard
// control.
struct BehaviourGUIData
{
    enum ScanState
    {
        kSearching = 1,
        kJustMet = 2,
        kDone = 3,
    };

    std::int32_t scanState = kSearching;
    std::int32_t firstFocusable = -1;
    std::int32_t lastFocusable = -1;
    std::int32_t beforeCurrent = -1;
    std::int32_t afterCurrent = -1;
    std::uint8_t hasCurrent = 0;
    std::vector<ControlIDEntry> ids;
    std::int32_t cursor = 0;

    // Resets the per-pass fields (the ids stay).
    void BeginPass();
    std::int32_t GetControlID(IMGUIState& state, std::int32_t hint, std::int32_t focusType);
    std::int32_t GetControlIDWithRect(IMGUIState& state, std::int32_t hint, std::int32_t focusType,
                                      const Rectf& rect);
    std::int32_t FindOrAdd(IMGUIState& state, std::int32_t hint, bool focusable);
};

// A focus type is keyboard-focusable when it is odd or above 2; 2 is passive.
inline bool IsFocusableType(std::int32_t focusType)
{
    return (focusType & 1) != 0 || focusType > 2;
}

// The control id for a request of the running GUI code on the state; outside GUI code a fresh
// id.
std::int32_t GetControlID(IMGUIState& state, std::int32_t hint, std::int32_t focusType,
                          const Rectf& rect, bool hasRect);
// The next keyboard control for Tab (forward) or Shift+Tab over the data in depth order; 0 when
// none is focusable.
std::int32_t NextKeyboardControl(const std::vector<BehaviourGUIData*>& list, bool forward);
// The window id of the window whose function runs, -1 outside windows.
std::int32_t CurrentGUIWindowID(const IMGUIState& state);
