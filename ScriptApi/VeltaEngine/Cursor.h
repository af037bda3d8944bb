#pragma once

#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"

#include <cstdint>

namespace VeltaEngine
{
enum class CursorLockMode : std::int32_t
{
    None = 0,
    Locked = 1,
    Confined = 2,
};
QUENIX_ENUM(CursorLockMode);

// The pointer's visibility and confinement; a touch device has no pointer, so the engine
// accepts and ignores these.
class Cursor : public Quenix::Object
{
    QUENIX_CLASS(Cursor, Quenix::Object);

public:
    static void set_visible(bool value);
    static CursorLockMode get_lockState();
    static void set_lockState(CursorLockMode value);
};
} // namespace VeltaEngine
