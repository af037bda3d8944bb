#include "Runtime/Physics2D/Collision2D.h"

Vector2f Collision2D::RelativeVelocity() const
{
    if (records.empty())
        return Vector2f();
    const Vector2f v = records.front().relativeVelocities[0];
    return Vector2f(v.x * Sign(), v.y * Sign());
}

std::int32_t Collision2D::ContactPointCount() const
{
    std::int32_t count = 0;
    for (const ContactRecord& record : records)
        count += record.pointCount;
    return count;
}
