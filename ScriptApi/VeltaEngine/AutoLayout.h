#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/LayoutOption.h"

namespace VeltaEngine
{
class GUIContent;
class GUIStyle;

// The automatically placed controls: each takes its rectangle from the layout of the running
// GUI pass and draws there.
class AutoLayout : public Quenix::Object
{
    QUENIX_CLASS(AutoLayout, Quenix::Object);

public:
    // A label in the current skin's label style.
    static void Label(const Quenix::String& text, const LayoutOptions& options);
    static void LabelContent(const Quenix::Ref<GUIContent>& content, const Quenix::Ref<GUIStyle>& style,
                             const LayoutOptions& options);
    // Options fixing the width or height.
    static Quenix::Ref<LayoutOption> Width(float width);
    static Quenix::Ref<LayoutOption> Height(float height);
};
} // namespace VeltaEngine
