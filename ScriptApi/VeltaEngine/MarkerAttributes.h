#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/QuenixFwd.h"

#include <cstdint>

namespace VeltaEngine
{
// Attributes that tools and the serializer read; the running game does nothing with them.

// The alignment of a value type's fields when the engine lays them out.
class StructAlignmentAttribute final : public Quenix::Object
{
    QUENIX_CLASS(StructAlignmentAttribute, Quenix::Object);

public:
    std::int32_t alignment = 1;
};

// Image effects: runs before the transparent objects are drawn.
class ImageEffectOpaque final : public Quenix::Object
{
    QUENIX_CLASS(ImageEffectOpaque, Quenix::Object);
};

// Image effects: the effect turns high dynamic range into displayable colours.
class ImageEffectTransformsToLDR final : public Quenix::Object
{
    QUENIX_CLASS(ImageEffectTransformsToLDR, Quenix::Object);
};

// Image effects: the effect is also applied in the editor's scene views.
class ImageEffectInSceneView final : public Quenix::Object
{
    QUENIX_CLASS(ImageEffectInSceneView, Quenix::Object);
};

// The default value the documentation shows for a parameter.
class DocDefaultValueAttribute final : public Quenix::Object
{
    QUENIX_CLASS(DocDefaultValueAttribute, Quenix::Object);

public:
    explicit DocDefaultValueAttribute(const Quenix::String& defaultValue);

    const Quenix::String& get_Value() const;
    // Equal to another of its kind with the same value (two nulls are equal).
    bool Equals(Quenix::Object* other) override;
    std::int32_t GetHashCode() override;

private:
    Quenix::String value;
};

// Leaves the member out of the documentation.
class DocExcludeAttribute final : public Quenix::Object
{
    QUENIX_CLASS(DocExcludeAttribute, Quenix::Object);
};
} // namespace VeltaEngine
