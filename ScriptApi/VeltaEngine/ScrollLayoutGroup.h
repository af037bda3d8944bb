#pragma once

#include "ScriptApi/VeltaEngine/LayoutGroup.h"

namespace VeltaEngine
{
// A layout group whose content may be larger than the group: it asks for little space (32
// points unless told otherwise) and, when the room it gets is smaller than its content, lays the
// content out at the content's own size and needs a scroll bar.
class ScrollLayoutGroup : public LayoutGroup
{
    QUENIX_CLASS(ScrollLayoutGroup, LayoutGroup);

public:
    ScrollLayoutGroup() = default;

    void MeasureWidth() override;
    void MeasureHeight() override;
    void PlaceHorizontal(float x, float width) override;
    void PlaceVertical(float y, float height) override;

    float calcMinWidth = 0.0f;
    float calcMaxWidth = 0.0f;
    float calcMinHeight = 0.0f;
    float calcMaxHeight = 0.0f;
    float clientWidth = 0.0f;
    float clientHeight = 0.0f;
    bool allowHorizontalScroll = true;
    bool allowVerticalScroll = true;
    bool needsHorizontalScrollbar = false;
    bool needsVerticalScrollbar = false;
    Quenix::Ref<GUIStyle> horizontalScrollbar;
    Quenix::Ref<GUIStyle> verticalScrollbar;

private:
    float VerticalBarWidth();
    float HorizontalBarHeight();
};
} // namespace VeltaEngine
