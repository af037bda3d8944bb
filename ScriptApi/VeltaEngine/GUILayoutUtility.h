#pragma once

#include "Platform/Quenix/Dictionary.h"
#include "Platform/Quenix/Object.h"
#include "ScriptApi/VeltaEngine/LayoutOption.h"
#include "ScriptApi/VeltaEngine/Rect.h"

#include <cstdint>

namespace VeltaEngine
{
class GUIContent;
class GUIStyle;
class LayoutGroup;
class StoredLayout;

// The automatic layout of the immediate-mode GUI, kept per GUI owner and per window from one
// event to the next. A cycle begins with a layout event, in which every automatically placed
// control records an entry and gets a placeholder; at the end of the owner's pass the recorded
// tree is measured and placed; in every later event each control takes back, in the same order,
// the rectangle its entry received. Also the windows of the display being dispatched.
class GUILayoutUtility : public Quenix::Object
{
    QUENIX_CLASS(GUILayoutUtility, Quenix::Object);

public:
    using LayoutTable = Quenix::Dictionary<std::int32_t, Quenix::Ref<StoredLayout>>;

    // The window's rectangle; empty for an unknown id.
    static Rect Internal_GetWindowRect(std::int32_t windowId);
    // Moves the window; an unknown id changes nothing.
    static void Internal_MoveWindow(std::int32_t windowId, Rect rect);

    // The stored layout of the owner (or window), made on first use; current takes its groups.
    static Quenix::Ref<StoredLayout> SelectLayout(std::int32_t instanceId, bool isWindow);
    // An owner's pass begins: a layout event starts its groups afresh.
    static void BeginLayout(std::int32_t instanceId);
    // As BeginLayout for a window, whose new top-level group takes the style and options.
    static void BeginWindowLayout(std::int32_t windowId, const Quenix::Ref<GUIStyle>& style,
                                  const LayoutOptions& options);
    // End of a layout event: measures and places the current groups, a screen's within the
    // screen (in points), a window's at its window rectangle; then the windows.
    static void LayoutAll();
    // As LayoutAll, the top level taking the whole screen.
    static void LayoutFullView();
    // Places every window content group of the group (each must be a group).
    static void LayoutWindows(const Quenix::Ref<LayoutGroup>& group);
    // Sizes the group to its natural maximum within its bounds, at its position (a window's at
    // its window rectangle, which is then moved to the result).
    static void LayoutTopLevel(const Quenix::Ref<LayoutGroup>& group);

    // The rectangle of the next automatically placed control: in a layout event an entry is
    // recorded and the placeholder returned; in a used event the placeholder; else the next
    // recorded entry's rectangle. Raises outside a GUI pass.
    static Rect GetContentRect(const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style,
                               const LayoutOptions& options);
    static Rect ReserveContentRect(const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style,
                                   const LayoutOptions& options);

    // The style of spaces, made on first read; every read turns its width stretch off.
    static Quenix::Ref<GUIStyle> get_spaceStyle();
    // Whether the style is the space style (without reading it).
    static bool IsSpaceStyle(const GUIStyle* style) { return style != nullptr && style == s_SpaceStyle.Get(); }
    static Quenix::Ref<StoredLayout> get_current();

    static inline LayoutTable s_LayoutTable;
    static inline LayoutTable s_WindowLayoutTable;
    static inline Quenix::Ref<StoredLayout> s_Current;
    static inline Quenix::Ref<GUIStyle> s_SpaceStyle;
    static constexpr Rect kPlaceholderRect{0.0f, 0.0f, 1.0f, 1.0f};

private:
    static LayoutTable& TableFor(bool isWindow);
    static void StartGroups(StoredLayout& stored);
};
} // namespace VeltaEngine
