#include "ScriptApi/VeltaEngine/Color32.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "ScriptApi/VeltaEngine/Color.h"
#include "ScriptApi/VeltaEngine/Mathf.h"

namespace VeltaEngine
{
namespace
{
// A value in [0, 255] truncated toward zero; NaN, which the clamps let through, gives 0.
std::uint8_t TruncateToByte(float value)
{
    return value > 0.0f ? std::uint8_t(int(value)) : 0;
}

std::uint8_t ScaleChannel(float channel)
{
    return TruncateToByte(Mathf::ClampUnit(channel) * 255.0f);
}

std::uint8_t BlendChannel(std::uint8_t p, std::uint8_t q, float t)
{
    return TruncateToByte(float(p) + float(int(q) - int(p)) * t);
}
} // namespace

Color32 Color32::FromColor(const Color& c)
{
    return Color32(ScaleChannel(c.r), ScaleChannel(c.g), ScaleChannel(c.b), ScaleChannel(c.a));
}

Color Color32::ToColor(const Color32& c)
{
    return Color(float(c.r) / 255.0f, float(c.g) / 255.0f, float(c.b) / 255.0f,
                 float(c.a) / 255.0f);
}

Color32 Color32::Interpolate(const Color32& p, const Color32& q, float t)
{
    const float u = Mathf::ClampUnit(t);
    return Color32(BlendChannel(p.r, q.r, u), BlendChannel(p.g, q.g, u), BlendChannel(p.b, q.b, u),
                   BlendChannel(p.a, q.a, u));
}

Quenix::String Color32::ToString() const
{
    using namespace Quenix::Literals;
    return Quenix::String::Format("Color32({0}, {1}, {2}, {3})"_qs, r, g, b, a);
}

const Quenix::ClassInfo& Color32::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Color32::r, "r"), DescribeField(&Color32::g, "g"),
        DescribeField(&Color32::b, "b"), DescribeField(&Color32::a, "a")};
    static const MethodInfo methods[] = {DescribeMethod<&Color32::ToString>("ToString")};
    static const ClassInfo info = DescribeClass<Color32>("VeltaEngine", "Color32", fields, methods);
    return info;
}
} // namespace VeltaEngine
