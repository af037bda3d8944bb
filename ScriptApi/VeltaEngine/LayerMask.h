#pragma once

#include "Platform/Quenix/ClassMacro.h"
#include "Platform/Quenix/String.h"

#include <cstdint>

namespace VeltaEngine
{
// A set of the 32 layers: bit n stands for layer n.
struct LayerMask
{
    QUENIX_STRUCT(LayerMask);

public:
    constexpr LayerMask() = default;
    constexpr LayerMask(std::int32_t mask) : m_Mask(mask) {}
    constexpr operator std::int32_t() const { return m_Mask; }

    constexpr std::int32_t get_value() const { return m_Mask; }
    void set_value(std::int32_t value) { m_Mask = value; }
    // The layer of that name, -1 when none has it.
    static std::int32_t NameToLayer(const Quenix::String& layerName);

    std::int32_t m_Mask = 0;
};
} // namespace VeltaEngine
