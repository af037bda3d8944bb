#pragma once

#include "Platform/Quenix/QuenixFwd.h"
#include "ScriptApi/VeltaEngine/FieldAttributeBase.h"

#include <cstdint>

namespace VeltaEngine
{
// The editor annotations of serialized fields. They only carry their arguments: nothing in
// the running game reads them.

// Empty space above the field in the inspector.
class VerticalGapAttribute final : public FieldAttributeBase
{
    QUENIX_CLASS(VerticalGapAttribute, FieldAttributeBase);

public:
    VerticalGapAttribute() : gapHeight(8.0f) {}
    explicit VerticalGapAttribute(float height) : gapHeight(height) {}

    float gapHeight = 0.0f;
};

// A text field edited in a box of between min and max lines.
class MultiLineFieldAttribute final : public FieldAttributeBase
{
    QUENIX_CLASS(MultiLineFieldAttribute, FieldAttributeBase);

public:
    MultiLineFieldAttribute(std::int32_t minLines, std::int32_t maxLines)
        : minLineCount(minLines), maxLineCount(maxLines)
    {
    }

    std::int32_t minLineCount = 0;
    std::int32_t maxLineCount = 0;
};

// The text shown when the pointer rests on the field.
class HintAttribute final : public FieldAttributeBase
{
    QUENIX_CLASS(HintAttribute, FieldAttributeBase);

public:
    explicit HintAttribute(const Quenix::String& text);

    Quenix::String hintText;
};

// A header text above the field.
class SectionHeaderAttribute final : public FieldAttributeBase
{
    QUENIX_CLASS(SectionHeaderAttribute, FieldAttributeBase);

public:
    explicit SectionHeaderAttribute(const Quenix::String& text);

    Quenix::String header;
};

// The field is serialized but not shown in the inspector.
class HideInInspector final : public Quenix::Object
{
    QUENIX_CLASS(HideInInspector, Quenix::Object);
};
} // namespace VeltaEngine
