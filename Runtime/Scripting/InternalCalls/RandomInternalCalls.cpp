#include "Runtime/Scripting/InternalCalls/RandomInternalCalls.h"

#include "Runtime/Core/Math/Random/GlobalRandomState.h"
#include "Runtime/Core/Math/Random/RandomState.h"
#include "Runtime/Core/Math/Vector2.h"

float Random_get_value()
{
    return GlobalRandomState().NextFloat01();
}

float Random_Range(float min, float max)
{
    return GlobalRandomState().RangeFloat(min, max);
}

std::int32_t Random_RandomRangeInt(std::int32_t min, std::int32_t max)
{
    return GlobalRandomState().RangeInt(min, max);
}

void Random_GetRandomUnitCircle(Vector2f* point)
{
    const Vector2f drawn = GlobalRandomState().UnitCircle();
    if (point != nullptr)
        *point = drawn;
}
