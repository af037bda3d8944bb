#include "ScriptApi/VeltaEngine/Plane.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/Mathf.h"
#include "ScriptApi/VeltaEngine/Ray.h"

namespace VeltaEngine
{
Plane::Plane(const Vector3& normal, const Vector3& point)
    : m_Normal(Vector3::ToUnitLength(normal)), m_Distance(-Vector3::Dot(m_Normal, point))
{
}

Plane::Plane(const Vector3& normal, float distance) : m_Normal(Vector3::ToUnitLength(normal)), m_Distance(distance)
{
}

Plane::Plane(const Vector3& a, const Vector3& b, const Vector3& c)
    : m_Normal(Vector3::ToUnitLength(Vector3::CrossProduct(Vector3::Subtract(b, a), Vector3::Subtract(c, a)))),
      m_Distance(-Vector3::Dot(m_Normal, a))
{
}

bool Plane::Raycast(const Ray& ray, float& enter) const
{
    const float along = Vector3::Dot(ray.m_Direction, m_Normal);
    const float toPlane = -Vector3::Dot(ray.m_Origin, m_Normal) - m_Distance;
    if (Mathf::NearlyEqual(along, 0.0f))
    {
        enter = 0.0f;
        return false;
    }
    enter = toPlane / along;
    return enter > 0.0f;
}

const Quenix::ClassInfo& Plane::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Plane::m_Normal, "m_Normal", kFieldPrivate),
        DescribeField(&Plane::m_Distance, "m_Distance", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<Plane>("VeltaEngine", "Plane", fields);
    return info;
}
} // namespace VeltaEngine
