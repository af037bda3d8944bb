#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/IMGUI/BehaviourGUIData.h"

#include <cstdint>
#include <functional>
#include <vector>

struct IMGUIState;

// A floating panel whose content its function draws.
struct GUIWindow
{
    std::int32_t id = 0;
    std::int32_t secondID = 0;
    BehaviourGUIData data;
    Rectf rect;
    std::int32_t order = 0;
    std::uint8_t used = 0;
    std::uint8_t moved = 0;
    std::uint8_t flag = 0;
    // Draws the window's content (the script delegate's caller); empty: the window has none.
    std::function<void(GUIWindow&)> function;
    ColorRGBA color{1, 1, 1, 1};
    ColorRGBA backgroundColor{1, 1, 1, 1};
    ColorRGBA contentColor{1, 1, 1, 1};
    Matrix4x4f matrix = Matrix4x4f::identity;
    std::int32_t enabled = 1;
};

// The windows of one display, front to back.
struct GUIWindowList
{
    GUIWindowList() = default;
    GUIWindowList(const GUIWindowList&) = delete;
    GUIWindowList& operator=(const GUIWindowList&) = delete;
    ~GUIWindowList();

    std::vector<GUIWindow*> windows;
    std::int32_t focusedWindowID = -1;
    GUIWindow* currentWindow = nullptr;
    GUIWindow* modalWindow = nullptr;
    std::uint8_t needsSort = 0;

    void Sort();
    GUIWindow* Find(std::int32_t id) const;
    GUIWindow* WindowUnderMouse(IMGUIState& state);
    // Drops the script references the windows hold until their next declaration.
    void ReleaseReferences();
};

void DestroyGUIWindowList(GUIWindowList* list);
void BeginWindows(IMGUIState& state, bool notModal);
void EndWindows(IMGUIState& state, bool notModal);
void RepaintModalWindow(IMGUIState& state);
void CallWindowFunction(GUIWindow& window, IMGUIState& state);
GUIWindow* WindowForEvent(IMGUIState& state, bool notModal);
GUIWindow* FindFocusedWindow(const IMGUIState& state);
bool HasModalWindow(const IMGUIState& state);
// Both on the current state; without a list or for an unknown id nothing changes and the
// rectangle is empty.
void MoveGUIWindow(IMGUIState& state, std::int32_t id, const Rectf& rect);
Rectf GetGUIWindowRect(const IMGUIState& state, std::int32_t id);
