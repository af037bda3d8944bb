#pragma once

#include "Platform/Quenix/ClassMacro.h"
#include "Platform/Quenix/Ref.h"

#include <cstdint>

namespace VeltaEngine
{
class Object;
class RectTransform;

// Records which rect transform properties a layout component drives; in the player there is
// nothing to record, so both members do nothing.
struct RectDriveTracker
{
    QUENIX_STRUCT(RectDriveTracker);

public:
    void Add(const Quenix::Ref<Object>& driver, const Quenix::Ref<RectTransform>& rectTransform,
             std::int32_t drivenProperties);
    void Clear();

private:
    std::uint8_t m_Unused = 0; // a value type has at least one byte
};
} // namespace VeltaEngine
