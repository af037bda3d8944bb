#include "Runtime/Core/Utilities/ModuleBoxOverlap.h"

#include <cmath>

namespace
{
bool Overlaps(const OverlapBoxQuad& quad, int lane, const OverlapBox& box)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        const float distance = std::fabs(quad.center[axis][lane] - box.center[axis]);
        if (!(distance <= quad.halfExtent[axis][lane] + box.halfExtent[axis]))
            return false;
    }
    return true;
}
} // namespace

bool AnyBoxOverlap(const OverlapBoxQuad& quad, const OverlapBox* boxes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        for (int lane = 0; lane < 4; ++lane)
        {
            if (Overlaps(quad, lane, boxes[i]))
                return true;
        }
    }
    return false;
}
