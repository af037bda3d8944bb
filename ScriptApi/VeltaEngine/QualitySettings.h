#pragma once

#include "Platform/Quenix/Object.h"

#include <cstdint>

namespace VeltaEngine
{
// The colour space the player renders in.
enum class ColorSpace : std::int32_t
{
    Uninitialized = -1,
    Gamma = 0,
    Linear = 1,
};

// The quality levels of the player: static members only.
class QualitySettings final : public Quenix::Object
{
    QUENIX_CLASS(QualitySettings, Quenix::Object);

public:
    // Switches to the level; applyExpensiveChanges also applies what costs a reload.
    static void SetQualityLevel(std::int32_t index, bool applyExpensiveChanges);
    static ColorSpace get_activeColorSpace();

private:
    QualitySettings() = default;
};
} // namespace VeltaEngine
