#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Object.h"

#include <cstdint>

namespace VeltaEngine
{
// What a layout option changes of the entry it is given to.
enum class LayoutOptionKind : std::int32_t
{
    FixedWidth = 0,
    FixedHeight = 1,
    MinWidth = 2,
    MaxWidth = 3,
    MinHeight = 4,
    MaxHeight = 5,
    StretchWidth = 6,
    StretchHeight = 7,
    // 8 to 12 are accepted and change nothing.
    Spacing = 13,
};

// One size or stretch option of an automatically placed control: its kind and a boxed value
// (a float for the sizes, an int for the stretch weights and the spacing).
class LayoutOption : public Quenix::Object
{
    QUENIX_CLASS(LayoutOption, Quenix::Object);

public:
    LayoutOption() = default;
    LayoutOption(std::int32_t kind, const Quenix::Ref<Quenix::Object>& value) : kind(kind), value(value) {}

    std::int32_t kind = 0;
    Quenix::Ref<Quenix::Object> value;
};

using LayoutOptions = Quenix::Array<Quenix::Ref<LayoutOption>>;
} // namespace VeltaEngine
