#include "Runtime/Physics2D/Box2DAdditions/Physics2DTuning.h"

Physics2DTuning& GetPhysics2DTuning()
{
    static Physics2DTuning tuning;
    return tuning;
}
