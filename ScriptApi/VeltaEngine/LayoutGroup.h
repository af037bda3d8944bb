#pragma once

#include "Platform/Quenix/List.h"
#include "ScriptApi/VeltaEngine/LayoutEntry.h"

#include <cstdint>

namespace VeltaEngine
{
struct LayoutAxis;

// A box of layout entries stacked top to bottom (or left to right): measured from its children,
// then placed, handing its rectangle on to them with margins collapsed between neighbours and
// any surplus split by stretch weight. Children whose style is the layout's space style take
// part in sizes and stretch but not in margins.
class LayoutGroup : public LayoutEntry
{
    QUENIX_CLASS(LayoutGroup, LayoutEntry);

public:
    LayoutGroup();

    void Add(const Quenix::Ref<LayoutEntry>& entry);
    // The child at the cursor, stepping the cursor; past the last child raises ArgumentException
    // (the controls of a pass differ from those of the measuring pass).
    Quenix::Ref<LayoutEntry> GetNext();
    void ResetCursor() { cursor = 0; }

    Quenix::Ref<RectOffset> GetMargin() override;
    void MeasureWidth() override;
    void MeasureHeight() override;
    void PlaceHorizontal(float x, float width) override;
    void PlaceVertical(float y, float height) override;
    // As an entry's, then the style's margin becomes the group's own.
    void ApplyStyle(const Quenix::Ref<GUIStyle>& style) override;
    // As an entry's; width options then steer the vertical measuring, height options the
    // horizontal one, and Spacing sets the gap.
    void ApplyOptions(const LayoutOptions& options) override;
    // The group's line and its children's, indented one level deeper.
    Quenix::String ToString() override;

    Quenix::List<Quenix::Ref<LayoutEntry>> entries;
    bool isVertical = true;
    bool resetCoords = false;
    float spacing = 0.0f;
    bool sameSize = true;
    bool isWindow = false;
    std::int32_t windowID = -1;
    std::int32_t cursor = 0;
    std::int32_t stretchableCountX = 100;
    std::int32_t stretchableCountY = 100;
    bool heightOptionsGiven = false;
    bool widthOptionsGiven = false;
    float childMinWidth = 100.0f;
    float childMaxWidth = 100.0f;
    float childMinHeight = 100.0f;
    float childMaxHeight = 100.0f;
    Quenix::Ref<RectOffset> margin;

private:
    void Measure(const LayoutAxis& axis, bool mainAxis);
    void SumAlong(const LayoutAxis& axis, std::int32_t& nearEdge, std::int32_t& farEdge);
    void MaxAcross(const LayoutAxis& axis, bool withMargins, std::int32_t& nearEdge, std::int32_t& farEdge);
    void FinishMeasure(const LayoutAxis& axis, std::int32_t nearEdge, std::int32_t farEdge);
    void Place(const LayoutAxis& axis, float position, float size, bool mainAxis);
    void DistributeAlong(const LayoutAxis& axis, float position, float size);
    void PlaceAcross(const LayoutAxis& axis, float position, float size);
    bool HasStyle() const;
};
} // namespace VeltaEngine
