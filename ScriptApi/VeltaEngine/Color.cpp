#include "ScriptApi/VeltaEngine/Color.h"

#include "ScriptApi/VeltaEngine/Mathf.h"

namespace VeltaEngine
{
Color Color::Interpolate(const Color& from, const Color& to, float t)
{
    const float u = Mathf::ClampUnit(t);
    return Color(from.r + (to.r - from.r) * u, from.g + (to.g - from.g) * u,
                 from.b + (to.b - from.b) * u, from.a + (to.a - from.a) * u);
}

int Color::GetHashCode() const
{
    return ToVector4(*this).HashCode();
}
} // namespace VeltaEngine
