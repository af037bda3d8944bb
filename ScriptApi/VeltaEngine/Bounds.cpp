#include "ScriptApi/VeltaEngine/Bounds.h"

#include "Platform/Quenix/Box.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "ScriptApi/VeltaEngine/Mathf.h"

namespace VeltaEngine
{
namespace
{
Vector3 Minimum(const Vector3& a, const Vector3& b)
{
    return Vector3(Mathf::MinFloat(a.x, b.x), Mathf::MinFloat(a.y, b.y), Mathf::MinFloat(a.z, b.z));
}

Vector3 Maximum(const Vector3& a, const Vector3& b)
{
    return Vector3(Mathf::MaxFloat(a.x, b.x), Mathf::MaxFloat(a.y, b.y), Mathf::MaxFloat(a.z, b.z));
}
} // namespace

void Bounds::SetMinMax(const Vector3& min, const Vector3& max)
{
    extents = Vector3::MultiplyByScalar(Vector3::Subtract(max, min), 0.5f);
    center = Vector3::Add(min, extents);
}

void Bounds::EncapsulatePoint(const Vector3& point)
{
    SetMinMax(Minimum(GetMin(), point), Maximum(GetMax(), point));
}

void Bounds::EncapsulateBounds(const Bounds& other)
{
    EncapsulatePoint(Vector3::Subtract(other.center, other.extents));
    EncapsulatePoint(Vector3::Add(other.center, other.extents));
}

bool Bounds::AreEqual(const Bounds& a, const Bounds& b)
{
    return Vector3::AreClose(a.center, b.center) && Vector3::AreClose(a.extents, b.extents);
}

bool Bounds::EqualsObject(const Quenix::Ref<Quenix::Object>& other) const
{
    if (other.Get() == nullptr || other.Get()->GetClass() != &StaticClass())
        return false;
    const Bounds& bounds = Quenix::Unbox<Bounds>(other);
    return center.EqualsObject(Quenix::Box(bounds.center)) && extents.EqualsObject(Quenix::Box(bounds.extents));
}

int Bounds::ComputeHash() const
{
    return center.HashCode() ^ (extents.HashCode() << 2);
}

Quenix::String Bounds::ToText() const
{
    using namespace Quenix::Literals;
    return Quenix::String::Format("Center: {0}, Extents: {1}"_qs, center.ToText(), extents.ToText());
}

const Quenix::ClassInfo& Bounds::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&Bounds::center, "m_Center", kFieldPrivate),
                                       DescribeField(&Bounds::extents, "m_Extents", kFieldPrivate)};
    static const MethodInfo methods[] = {
        DescribeMethod<&Bounds::GetSize>("GetSize"),
        DescribeMethod<&Bounds::GetMin>("GetMin"),
        DescribeMethod<&Bounds::GetMax>("GetMax"),
        DescribeMethod<&Bounds::SetMinMax>("SetMinMax"),
        DescribeMethod<&Bounds::EncapsulatePoint>("EncapsulatePoint"),
        DescribeMethod<&Bounds::EncapsulateBounds>("EncapsulateBounds"),
        DescribeMethod<&Bounds::AreEqual>("AreEqual"),
        DescribeMethod<&Bounds::EqualsObject>("EqualsObject"),
        DescribeMethod<&Bounds::ComputeHash>("ComputeHash"),
        DescribeMethod<&Bounds::ToText>("ToText"),
    };
    static const ClassInfo info = DescribeClass<Bounds>("VeltaEngine", "Bounds", fields, methods);
    return info;
}
} // namespace VeltaEngine
