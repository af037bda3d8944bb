#include "Runtime/Core/Math/Random/GlobalRandomState.h"

#include "Runtime/Core/Math/Random/RandomState.h"

#include <cstdint>
#include <ctime>

namespace
{
RandomState MakeTimeSeededState()
{
    RandomState state;
    state.Seed(static_cast<uint32_t>(std::time(nullptr)));
    return state;
}

// Touches the generator during static initialisation so that it is seeded before any other
// code runs, whatever the order in which translation units are initialised.
[[maybe_unused]] const RandomState& s_SeedAtStartUp = GlobalRandomState();
} // namespace

RandomState& GlobalRandomState()
{
    static RandomState s_State = MakeTimeSeededState();
    return s_State;
}
