#include "Runtime/IMGUI/GUIWindows.h"

#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

#include <algorithm>

namespace
{
bool Contains(const Rectf& r, const Vector2f& p)
{
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// What a window's function may change and what is put back after it.
struct SavedGUIState
{
    Matrix4x4f matrix;
    ColorRGBA color, backgroundColor, contentColor;
    std::int32_t enabled;

    explicit SavedGUIState(const IMGUIState& state)
        : matrix(state.clip.GetGUIMatrix()), color(state.color),
          backgroundColor(state.backgroundColor), contentColor(state.contentColor),
          enabled(state.enabled)
    {
    }
    void Restore(IMGUIState& state) const
    {
        state.clip.SetGUIMatrix(*state.event, matrix);
        state.color = color;
        state.backgroundColor = backgroundColor;
        state.contentColor = contentColor;
        state.enabled = enabled;
    }
};

GUIWindow* ModalFor(const IMGUIState& state, bool notModal)
{
    return notModal || state.windows == nullptr ? nullptr : state.windows->modalWindow;
}

bool ControlIsHot(const IMGUIState& state)
{
    return state.shared != nullptr && state.shared->hotControl != 0;
}
} // namespace

GUIWindowList::~GUIWindowList()
{
    for (GUIWindow* window : windows)
        delete window;
    delete modalWindow;
}

void DestroyGUIWindowList(GUIWindowList* list)
{
    delete list;
}

void GUIWindowList::Sort()
{
    std::stable_sort(windows.begin(), windows.end(),
                     [](const GUIWindow* a, const GUIWindow* b) { return a->order < b->order; });
    for (std::size_t i = 0; i < windows.size(); ++i)
        windows[i]->order = std::int32_t(i);
    needsSort = 0;
}

GUIWindow* GUIWindowList::Find(std::int32_t id) const
{
    if (modalWindow != nullptr && modalWindow->id == id)
        return modalWindow;
    for (GUIWindow* window : windows)
        if (window->id == id)
            return window;
    return nullptr;
}

GUIWindow* GUIWindowList::WindowUnderMouse(IMGUIState& state)
{
    InputEvent copy = *state.event;
    if (modalWindow != nullptr && Contains(modalWindow->rect, copy.position))
        return modalWindow;
    GUIWindow* found = nullptr;
    const Matrix4x4f saved = state.clip.GetGUIMatrix();
    for (GUIWindow* window : windows)
    {
        state.clip.SetGUIMatrix(copy, window->matrix);
        if (Contains(window->rect, copy.position))
        {
            found = window;
            break;
        }
    }
    state.clip.SetGUIMatrix(copy, saved);
    return found;
}

void GUIWindowList::ReleaseReferences()
{
    for (GUIWindow* window : windows)
        window->function = nullptr;
    if (modalWindow != nullptr)
        modalWindow->function = nullptr;
}

GUIWindow* FindFocusedWindow(const IMGUIState& state)
{
    return state.windows != nullptr ? state.windows->Find(state.windows->focusedWindowID) : nullptr;
}

bool HasModalWindow(const IMGUIState& state)
{
    return state.windows != nullptr && state.windows->modalWindow != nullptr;
}

GUIWindow* WindowForEvent(IMGUIState& state, bool notModal)
{
    GUIWindowList& list = *state.windows;
    GUIWindow* modal = ModalFor(state, notModal);
    switch (state.event->type)
    {
    case 0:
    {
        list.focusedWindowID = -1;
        GUIWindow* window = modal != nullptr ? modal : list.WindowUnderMouse(state);
        if (window == nullptr)
            return nullptr;
        window->order = -1;
        list.focusedWindowID = window->id;
        list.Sort();
        return window;
    }
    case 1:
    case 2:
    case 3:
        if (modal != nullptr)
            return modal;
        return ControlIsHot(state) ? FindFocusedWindow(state) : list.WindowUnderMouse(state);
    case 6:
    case 9:
    case 10:
    case 15:
        return modal != nullptr ? modal : list.WindowUnderMouse(state);
    case 7:
        if (state.shared != nullptr)
            state.shared->hoverEnabled =
                modal == nullptr && list.WindowUnderMouse(state) == nullptr;
        return nullptr;
    case 8:
        for (GUIWindow* window : list.windows)
            window->used = 0;
        if (list.modalWindow != nullptr)
            list.modalWindow->used = 0;
        return nullptr;
    default:
        return modal != nullptr ? modal : FindFocusedWindow(state);
    }
}

void CallWindowFunction(GUIWindow& window, IMGUIState& state)
{
    InputEvent& event = *state.event;
    GUIWindowList& list = *state.windows;
    state.color = window.color;
    state.backgroundColor = window.backgroundColor;
    state.contentColor = window.contentColor;
    state.enabled = window.enabled;
    state.clip.SetGUIMatrix(event, window.matrix);
    list.currentWindow = &window;
    const bool focused = list.focusedWindowID == window.id;
    if (event.type == InputEvent::kRepaint && Contains(window.rect, event.position))
        state.mouseOverGUI = 1;
    const std::int32_t savedFocus = state.focusAllowed;
    state.focusAllowed &= focused ? 1 : 0;
    Vector2f scroll(0, 0);
    state.clip.Push(event, window.rect, scroll, Vector2f(0, 0));
    BehaviourGUIData* savedData = state.behaviourData;
    state.behaviourData = &window.data;
    state.color = state.backgroundColor = state.contentColor = ColorRGBA(1, 1, 1, 1);
    state.enabled = 1;
    state.changed = 0;
    state.depth = 1;
    window.data.BeginPass();
    ++state.guiDepth;
    state.focusAllowed = focused ? 1 : 0;
    if (window.function)
        window.function(window);
    delete state.pendingControlName;
    delete state.mouseTooltip;
    delete state.keyboardTooltip;
    state.pendingControlName = nullptr;
    state.mouseTooltip = state.keyboardTooltip = nullptr;
    --state.guiDepth;
    state.behaviourData = savedData;
    state.clip.Pop(event);
    list.currentWindow = nullptr;
    state.focusAllowed = savedFocus;
}

void BeginWindows(IMGUIState& state, bool notModal)
{
    if (state.windows == nullptr || state.event == nullptr)
        return;
    const SavedGUIState saved(state);
    InputEvent& event = *state.event;
    state.clip.BeginOnGUI(event);
    if (state.windows->needsSort)
        state.windows->Sort();
    GUIWindow* window = WindowForEvent(state, notModal);
    if (window != nullptr && window->function)
    {
        CallWindowFunction(*window, state);
        if (state.windows->modalWindow != nullptr && !notModal)
        {
            if (event.type == 0 || event.type == 6)
                event.type = InputEvent::kNotSet;
            else if ((event.type == 1 || event.type == 2 || event.type == 3) &&
                     !ControlIsHot(state))
                event.type = InputEvent::kNotSet;
        }
    }
    saved.Restore(state);
    state.clip.EndOnGUI(event);
}

void EndWindows(IMGUIState& state, bool notModal)
{
    if (state.windows == nullptr || state.event == nullptr)
        return;
    GUIWindowList& list = *state.windows;
    const SavedGUIState saved(state);
    const std::int64_t type = state.event->type;
    if (type == InputEvent::kRepaint)
    {
        GUIWindow* pointed =
            list.modalWindow != nullptr ? list.modalWindow : list.WindowUnderMouse(state);
        for (auto it = list.windows.rbegin(); it != list.windows.rend(); ++it)
        {
            if (state.shared != nullptr)
                state.shared->hoverEnabled = *it == pointed && list.modalWindow == nullptr;
            CallWindowFunction(**it, state);
        }
        if (state.shared != nullptr)
            state.shared->hoverEnabled = notModal || list.modalWindow == nullptr;
    }
    else if (type == 8)
    {
        const auto unused = std::remove_if(list.windows.begin(), list.windows.end(),
                                           [&](GUIWindow* w)
                                           {
                                               if (w->used)
                                                   return false;
                                               delete w;
                                               list.needsSort = 1;
                                               return true;
                                           });
        list.windows.erase(unused, list.windows.end());
        if (!notModal && list.modalWindow != nullptr && !list.modalWindow->used)
        {
            delete list.modalWindow;
            list.modalWindow = nullptr;
        }
        if (list.Find(list.focusedWindowID) == nullptr)
            list.focusedWindowID = -1;
        if (list.needsSort)
            list.Sort();
        if (!notModal && list.modalWindow != nullptr)
            CallWindowFunction(*list.modalWindow, state);
        const std::vector<GUIWindow*> frontToBack = list.windows;
        for (GUIWindow* window : frontToBack)
            CallWindowFunction(*window, state);
    }
    saved.Restore(state);
    if (type != 8 && (notModal || list.modalWindow == nullptr))
        list.ReleaseReferences();
}

void RepaintModalWindow(IMGUIState& state)
{
    if (state.windows == nullptr || state.event == nullptr)
        return;
    if (state.event->type == InputEvent::kRepaint)
    {
        if (state.shared != nullptr)
            state.shared->hoverEnabled = 1;
        if (state.windows->modalWindow != nullptr)
            CallWindowFunction(*state.windows->modalWindow, state);
    }
    if (state.event->type != 8)
        state.windows->ReleaseReferences();
}

void MoveGUIWindow(IMGUIState& state, std::int32_t id, const Rectf& rect)
{
    GUIWindow* window = state.windows != nullptr ? state.windows->Find(id) : nullptr;
    if (window == nullptr || window->rect == rect)
        return;
    window->rect = rect;
    window->moved = 1;
}

Rectf GetGUIWindowRect(const IMGUIState& state, std::int32_t id)
{
    const GUIWindow* window = state.windows != nullptr ? state.windows->Find(id) : nullptr;
    return window != nullptr ? window->rect : Rectf();
}

std::int32_t CurrentGUIWindowID(const IMGUIState& state)
{
    return state.windows != nullptr && state.windows->currentWindow != nullptr
               ? state.windows->currentWindow->id
               : -1;
}
