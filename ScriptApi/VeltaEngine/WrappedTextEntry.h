#pragma once

#include "ScriptApi/VeltaEngine/LayoutEntry.h"

namespace VeltaEngine
{
class GUIContent;

// A layout entry for word-wrapped text: its widths come from the style's narrowest and widest
// layout of the content, its height from the width it was placed at.
class WrappedTextEntry : public LayoutEntry
{
    QUENIX_CLASS(WrappedTextEntry, LayoutEntry);

public:
    // A private copy of the content; heights given by the options are kept as forced.
    WrappedTextEntry(const Quenix::Ref<GUIStyle>& style, const Quenix::Ref<GUIContent>& content,
                     const LayoutOptions& options);

    void MeasureWidth() override;
    void MeasureHeight() override;

    Quenix::Ref<GUIContent> content;
    float forcedMinHeight = 0.0f;
    float forcedMaxHeight = 0.0f;
};
} // namespace VeltaEngine
