#include "ScriptApi/VeltaEngine/GUILayoutUtility.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Cast.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "ScriptApi/VeltaEngine/Event.h"
#include "ScriptApi/VeltaEngine/GUIContent.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"
#include "ScriptApi/VeltaEngine/GUIUtility.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/LayoutGroup.h"
#include "ScriptApi/VeltaEngine/Screen.h"
#include "ScriptApi/VeltaEngine/StoredLayout.h"
#include "ScriptApi/VeltaEngine/WrappedTextEntry.h"

#include <algorithm>

namespace VeltaEngine
{
namespace
{
constexpr std::int32_t kLayoutEvent = 8;
constexpr std::int32_t kUsedEvent = 12;

std::int32_t CurrentEventType()
{
    return Event::get_current()->get_type();
}

// The screen's size in points.
Vector2 ScreenPoints()
{
    const float pixelsPerPoint = GUIUtility::get_pixelsPerPoint();
    return Vector2(float(Screen::get_width()) / pixelsPerPoint, float(Screen::get_height()) / pixelsPerPoint);
}

void MeasureAndPlace(LayoutGroup& group, float width, float height)
{
    group.MeasureWidth();
    group.PlaceHorizontal(0.0f, width);
    group.MeasureHeight();
    group.PlaceVertical(0.0f, height);
}

// The size an entry of the style takes: the content measured within the last maximum width and
// height options given.
Vector2 MeasuredSize(GUIStyle& style, const Quenix::Ref<GUIContent>& content, const LayoutOptions& options)
{
    Vector2 constraints(0.0f, 0.0f);
    if (!options.IsNull())
        for (const Quenix::Ref<LayoutOption>& option : options)
        {
            if (option->kind == std::int32_t(LayoutOptionKind::MaxWidth))
                constraints.x = Quenix::Unbox<float>(option->value);
            else if (option->kind == std::int32_t(LayoutOptionKind::MaxHeight))
                constraints.y = Quenix::Unbox<float>(option->value);
        }
    return style.CalcSizeWithConstraints(content, constraints);
}
} // namespace

Rect GUILayoutUtility::Internal_GetWindowRect(std::int32_t windowId)
{
    return InternalCall<"VeltaEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,"
                        "VeltaEngine.Rect&)",
                        void(std::int32_t, Rect*)>::InvokeReturningValue(windowId);
}

void GUILayoutUtility::Internal_MoveWindow(std::int32_t windowId, Rect rect)
{
    InternalCall<"VeltaEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,VeltaEngine.Rect&)",
                 void(std::int32_t, Rect*)>::Invoke(windowId, &rect);
}

GUILayoutUtility::LayoutTable& GUILayoutUtility::TableFor(bool isWindow)
{
    LayoutTable& table = isWindow ? s_WindowLayoutTable : s_LayoutTable;
    if (table.IsNull())
        table = LayoutTable::New();
    return table;
}

Quenix::Ref<StoredLayout> GUILayoutUtility::get_current()
{
    if (s_Current.Get() == nullptr)
        s_Current = Quenix::New<StoredLayout>();
    return s_Current;
}

Quenix::Ref<StoredLayout> GUILayoutUtility::SelectLayout(std::int32_t instanceId, bool isWindow)
{
    LayoutTable& table = TableFor(isWindow);
    Quenix::Ref<StoredLayout> stored;
    if (!table.TryGetValue(instanceId, stored))
    {
        stored = Quenix::New<StoredLayout>();
        table.Add(instanceId, stored);
    }
    StoredLayout& current = *get_current();
    current.topLevel = stored->topLevel;
    current.groupStack = stored->groupStack;
    current.windows = stored->windows;
    return stored;
}

void GUILayoutUtility::StartGroups(StoredLayout& stored)
{
    StoredLayout& current = *get_current();
    stored.topLevel = current.topLevel = Quenix::New<LayoutGroup>();
    stored.groupStack.Clear();
    stored.groupStack.Add(stored.topLevel);
    stored.windows = current.windows = Quenix::New<LayoutGroup>();
}

void GUILayoutUtility::BeginLayout(std::int32_t instanceId)
{
    const Quenix::Ref<StoredLayout> stored = SelectLayout(instanceId, false);
    if (CurrentEventType() == kLayoutEvent)
        StartGroups(*stored);
}

void GUILayoutUtility::BeginWindowLayout(std::int32_t windowId, const Quenix::Ref<GUIStyle>& style,
                                         const LayoutOptions& options)
{
    const Quenix::Ref<StoredLayout> stored = SelectLayout(windowId, true);
    if (CurrentEventType() != kLayoutEvent)
        return;
    StartGroups(*stored);
    LayoutGroup& topLevel = *stored->topLevel;
    topLevel.set_style(style);
    topLevel.windowID = windowId;
    if (!options.IsNull())
        topLevel.ApplyOptions(options);
}

void GUILayoutUtility::LayoutAll()
{
    const StoredLayout& current = *get_current();
    LayoutGroup& topLevel = *current.topLevel;
    if (topLevel.windowID == -1)
    {
        const Vector2 screen = ScreenPoints();
        topLevel.MeasureWidth();
        topLevel.PlaceHorizontal(0.0f, std::min(screen.x, topLevel.maxWidth));
        topLevel.MeasureHeight();
        topLevel.PlaceVertical(0.0f, std::min(screen.y, topLevel.maxHeight));
    }
    else
        LayoutTopLevel(current.topLevel);
    LayoutWindows(current.windows);
}

void GUILayoutUtility::LayoutFullView()
{
    const StoredLayout& current = *get_current();
    const Vector2 screen = ScreenPoints();
    MeasureAndPlace(*current.topLevel, screen.x, screen.y);
    LayoutWindows(current.windows);
}

void GUILayoutUtility::LayoutWindows(const Quenix::Ref<LayoutGroup>& group)
{
    for (const Quenix::Ref<LayoutEntry>& child : group->entries)
        LayoutTopLevel(Quenix::Cast<LayoutGroup>(child));
    group->cursor = 0;
}

void GUILayoutUtility::LayoutTopLevel(const Quenix::Ref<LayoutGroup>& group)
{
    LayoutGroup& g = *group;
    if (!g.isWindow)
    {
        const float minWidth = g.minWidth;
        const float maxWidth = g.maxWidth;
        g.MeasureWidth();
        g.PlaceHorizontal(g.rect.get_x(), ClampLayout(g.maxWidth, minWidth, maxWidth));
        const float minHeight = g.minHeight;
        const float maxHeight = g.maxHeight;
        g.MeasureHeight();
        g.PlaceVertical(g.rect.get_y(), ClampLayout(g.maxHeight, minHeight, maxHeight));
        return;
    }
    g.MeasureWidth();
    const Rect window = Internal_GetWindowRect(g.windowID);
    g.PlaceHorizontal(window.get_x(), ClampLayout(window.get_width(), g.minWidth, g.maxWidth));
    g.MeasureHeight();
    g.PlaceVertical(window.get_y(), ClampLayout(window.get_height(), g.minHeight, g.maxHeight));
    Internal_MoveWindow(g.windowID, g.rect);
}

Rect GUILayoutUtility::GetContentRect(const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style,
                                      const LayoutOptions& options)
{
    return ReserveContentRect(content, style, options);
}

Rect GUILayoutUtility::ReserveContentRect(const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style,
                                          const LayoutOptions& options)
{
    GUIUtility::RequireGUIPass();
    const std::int32_t type = CurrentEventType();
    if (type == kLayoutEvent)
    {
        LayoutGroup& topLevel = *get_current()->topLevel;
        if (style->get_heightDependsOnWidth())
            topLevel.Add(Quenix::New<WrappedTextEntry>(style, content, options));
        else
        {
            const Vector2 size = MeasuredSize(*style, content, options);
            topLevel.Add(Quenix::New<LayoutEntry>(size.x, size.x, size.y, size.y, style, options));
        }
        return kPlaceholderRect;
    }
    if (type == kUsedEvent)
        return kPlaceholderRect;
    return get_current()->topLevel->GetNext()->rect;
}

Quenix::Ref<GUIStyle> GUILayoutUtility::get_spaceStyle()
{
    if (s_SpaceStyle.Get() == nullptr)
        s_SpaceStyle = Quenix::New<GUIStyle>();
    s_SpaceStyle->set_stretchWidth(false);
    return s_SpaceStyle;
}

const Quenix::ClassInfo& GUILayoutUtility::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&GUILayoutUtility::s_LayoutTable, "layoutTable", kFieldPrivate),
        DescribeStaticField(&GUILayoutUtility::s_WindowLayoutTable, "windowLayoutTable", kFieldPrivate),
        DescribeStaticField(&GUILayoutUtility::s_Current, "current", kFieldPrivate),
        DescribeStaticField(&GUILayoutUtility::s_SpaceStyle, "s_SpaceStyle", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&GUILayoutUtility::Internal_GetWindowRect>("Internal_GetWindowRect"),
        DescribeMethod<&GUILayoutUtility::Internal_MoveWindow>("Internal_MoveWindow"),
        DescribeMethod<&GUILayoutUtility::SelectLayout>("SelectLayout"),
        DescribeMethod<&GUILayoutUtility::BeginLayout>("BeginLayout"),
        DescribeMethod<&GUILayoutUtility::BeginWindowLayout>("BeginWindowLayout"),
        DescribeMethod<&GUILayoutUtility::LayoutAll>("LayoutAll"),
        DescribeMethod<&GUILayoutUtility::LayoutFullView>("LayoutFullView"),
        DescribeMethod<&GUILayoutUtility::GetContentRect>("GetContentRect"),
        DescribeMethod<&GUILayoutUtility::get_spaceStyle>("get_spaceStyle"),
    };
    static const ClassInfo info =
        DescribeClass<GUILayoutUtility>("VeltaEngine", "GUILayoutUtility", fields, methods);
    return info;
}
} // namespace VeltaEngine
