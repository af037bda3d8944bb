#include "ScriptApi/VeltaEngine/WrappedTextEntry.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/GUIContent.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"

namespace VeltaEngine
{
WrappedTextEntry::WrappedTextEntry(const Quenix::Ref<GUIStyle>& style, const Quenix::Ref<GUIContent>& content,
                                   const LayoutOptions& options)
    : LayoutEntry(0.0f, 0.0f, 0.0f, 0.0f, style), content(Quenix::New<GUIContent>(content))
{
    ApplyOptions(options);
    forcedMinHeight = minHeight;
    forcedMaxHeight = maxHeight;
}

void WrappedTextEntry::MeasureWidth()
{
    if (minWidth != 0.0f && maxWidth != 0.0f)
        return;
    float measuredMin = 0.0f;
    float measuredMax = 0.0f;
    get_style()->CalcMinMaxWidth(content, measuredMin, measuredMax);
    if (minWidth == 0.0f)
        minWidth = measuredMin;
    if (maxWidth == 0.0f)
        maxWidth = measuredMax;
}

void WrappedTextEntry::MeasureHeight()
{
    if (forcedMinHeight != 0.0f && forcedMaxHeight != 0.0f)
        return;
    const float height = get_style()->CalcHeight(content, rect.get_width());
    minHeight = forcedMinHeight != 0.0f ? forcedMinHeight : height;
    maxHeight = forcedMaxHeight != 0.0f ? forcedMaxHeight : height;
}

const Quenix::ClassInfo& WrappedTextEntry::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&WrappedTextEntry::content, "content", kFieldPrivate),
        DescribeField(&WrappedTextEntry::forcedMinHeight, "forcedMinHeight", kFieldPrivate),
        DescribeField(&WrappedTextEntry::forcedMaxHeight, "forcedMaxHeight", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<WrappedTextEntry>("VeltaEngine", "WrappedTextEntry", fields);
    return info;
}
} // namespace VeltaEngine
