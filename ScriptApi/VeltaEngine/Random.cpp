#include "ScriptApi/VeltaEngine/Random.h"

#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Vector2.h"

namespace VeltaEngine
{
float Random::get_value()
{
    return InternalCall<"VeltaEngine.Random::get_value()", float()>::Invoke();
}

float Random::Range(float min, float max)
{
    return InternalCall<"VeltaEngine.Random::Range(System.Single,System.Single)",
                        float(float, float)>::Invoke(min, max);
}

int Random::Range(int min, int max)
{
    return InternalCall<"VeltaEngine.Random::RandomRangeInt(System.Int32,System.Int32)",
                        int(int, int)>::Invoke(min, max);
}

Vector2 Random::GetPointInUnitCircle()
{
    return InternalCall<"VeltaEngine.Random::GetRandomUnitCircle(VeltaEngine.Vector2&)",
                        void(Vector2*)>::InvokeReturningValue();
}
} // namespace VeltaEngine
