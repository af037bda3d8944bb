#include "ScriptApi/VeltaEngine/Color.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "ScriptApi/VeltaEngine/FloatBits.h"
#include "ScriptApi/VeltaEngine/Mathf.h"

namespace VeltaEngine
{
Color Color::Interpolate(const Color& from, const Color& to, float t)
{
    const float u = Mathf::ClampUnit(t);
    return Color(from.r + (to.r - from.r) * u, from.g + (to.g - from.g) * u,
                 from.b + (to.b - from.b) * u, from.a + (to.a - from.a) * u);
}

bool Color::EqualsObject(const Quenix::Ref<Quenix::Object>& other) const
{
    if (other.Get() == nullptr || other.Get()->GetClass() != &StaticClass())
        return false;
    const Color& c = Quenix::Unbox<Color>(other);
    return SingleEquals(r, c.r) && SingleEquals(g, c.g) && SingleEquals(b, c.b) &&
           SingleEquals(a, c.a);
}

int Color::GetHashCode() const
{
    return ToVector4(*this).HashCode();
}

Quenix::String Color::ToString() const
{
    using namespace Quenix::Literals;
    return Quenix::String::Format("Color({0:F3}, {1:F3}, {2:F3}, {3:F3})"_qs, r, g, b, a);
}

const Quenix::ClassInfo& Color::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&Color::r, "r"), DescribeField(&Color::g, "g"),
                                       DescribeField(&Color::b, "b"),
                                       DescribeField(&Color::a, "a")};
    static const MethodInfo methods[] = {
        DescribeMethod<&Color::EqualsObject>("EqualsObject"),
        DescribeMethod<&Color::GetHashCode>("GetHashCode"),
        DescribeMethod<&Color::ToString>("ToString"),
    };
    static const ClassInfo info = DescribeClass<Color>("VeltaEngine", "Color", fields, methods);
    return info;
}
} // namespace VeltaEngine
