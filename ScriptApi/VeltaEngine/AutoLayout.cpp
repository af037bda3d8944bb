#include "ScriptApi/VeltaEngine/AutoLayout.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/GUI.h"
#include "ScriptApi/VeltaEngine/GUIContent.h"
#include "ScriptApi/VeltaEngine/GUILayoutUtility.h"
#include "ScriptApi/VeltaEngine/GUISkin.h"
#include "ScriptApi/VeltaEngine/GUIStyle.h"

namespace VeltaEngine
{
void AutoLayout::Label(const Quenix::String& text, const LayoutOptions& options)
{
    LabelContent(GUIContent::Scratch(text), GUI::get_skin()->get_label(), options);
}

void AutoLayout::LabelContent(const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style,
                              const LayoutOptions& options)
{
    const Rect position = GUILayoutUtility::GetContentRect(content, style, options);
    GUI::Label(position, content, style);
}

Quenix::Ref<LayoutOption> AutoLayout::Width(float width)
{
    return Quenix::New<LayoutOption>(std::int32_t(LayoutOptionKind::FixedWidth), Quenix::Box(width));
}

Quenix::Ref<LayoutOption> AutoLayout::Height(float height)
{
    return Quenix::New<LayoutOption>(std::int32_t(LayoutOptionKind::FixedHeight), Quenix::Box(height));
}

const Quenix::ClassInfo& AutoLayout::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&AutoLayout::Label>("Label"),
        DescribeMethod<&AutoLayout::Width>("Width"),
        DescribeMethod<&AutoLayout::Height>("Height"),
    };
    static const ClassInfo info = DescribeClass<AutoLayout>("VeltaEngine", "AutoLayout", methods);
    return info;
}
} // namespace VeltaEngine
