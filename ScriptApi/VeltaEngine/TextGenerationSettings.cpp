#include "ScriptApi/VeltaEngine/TextGenerationSettings.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/Font.h"
#include "ScriptApi/VeltaEngine/Mathf.h"

namespace VeltaEngine
{
namespace
{
bool ColorsNearlyEqual(const Color& a, const Color& b)
{
    return Mathf::NearlyEqual(a.r, b.r) && Mathf::NearlyEqual(a.g, b.g) && Mathf::NearlyEqual(a.b, b.b) &&
           Mathf::NearlyEqual(a.a, b.a);
}

bool Vector2sNearlyEqual(const Vector2& a, const Vector2& b)
{
    return Mathf::NearlyEqual(a.x, b.x) && Mathf::NearlyEqual(a.y, b.y);
}
} // namespace

bool TextGenerationSettings::SameAs(const TextGenerationSettings& other) const
{
    return ColorsNearlyEqual(textColor, other.textColor) && pointSize == other.pointSize &&
           Mathf::NearlyEqual(pixelScale, other.pixelScale) && minBestFitSize == other.minBestFitSize &&
           maxBestFitSize == other.maxBestFitSize && Mathf::NearlyEqual(spacingFactor, other.spacingFactor) &&
           styleCode == other.styleCode && layoutFlag1 == other.layoutFlag1 && anchorCode == other.anchorCode &&
           layoutFlag5 == other.layoutFlag5 && bestFit == other.bestFit && computeBounds == other.computeBounds &&
           widthOverflowMode == other.widthOverflowMode && heightOverflowMode == other.heightOverflowMode &&
           Vector2sNearlyEqual(layoutExtents, other.layoutExtents) &&
           Vector2sNearlyEqual(layoutPivot, other.layoutPivot) &&
           Object::CompareObjects(font.Get(), other.font.Get());
}

const Quenix::ClassInfo& TextGenerationSettings::DescribeQuenixClass()
{
    using S = TextGenerationSettings;
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&S::font, "font"),
        DescribeField(&S::textColor, "textColor"),
        DescribeField(&S::pointSize, "pointSize"),
        DescribeField(&S::spacingFactor, "spacingFactor"),
        DescribeField(&S::layoutFlag1, "layoutFlag1"),
        DescribeField(&S::pixelScale, "pixelScale"),
        DescribeField(&S::styleCode, "styleCode"),
        DescribeField(&S::anchorCode, "anchorCode"),
        DescribeField(&S::layoutFlag5, "layoutFlag5"),
        DescribeField(&S::bestFit, "bestFit"),
        DescribeField(&S::minBestFitSize, "minBestFitSize"),
        DescribeField(&S::maxBestFitSize, "maxBestFitSize"),
        DescribeField(&S::computeBounds, "computeBounds"),
        DescribeField(&S::heightOverflowMode, "heightOverflowMode"),
        DescribeField(&S::widthOverflowMode, "widthOverflowMode"),
        DescribeField(&S::layoutExtents, "layoutExtents"),
        DescribeField(&S::layoutPivot, "layoutPivot"),
        DescribeField(&S::layoutFlag4, "layoutFlag4"),
    };
    static const ClassInfo info = DescribeClass<S>("VeltaEngine", "TextGenerationSettings", fields);
    return info;
}
} // namespace VeltaEngine
