#include "ScriptApi/VeltaEngine/CharacterInfo.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
std::int32_t CharacterInfo::WholeAdvance() const
{
    return std::int32_t(advance);
}

std::int32_t CharacterInfo::VertXWhole() const
{
    return std::int32_t(vert.get_x());
}

std::int32_t CharacterInfo::VertXEndWhole() const
{
    return std::int32_t(vert.get_x() + vert.get_width());
}

std::int32_t CharacterInfo::VertYWhole() const
{
    return std::int32_t(vert.get_y());
}

std::int32_t CharacterInfo::VertYEndWhole() const
{
    return std::int32_t(vert.get_y() + vert.get_height());
}

Vector2 CharacterInfo::UvCornerLowLow() const
{
    return Vector2(uv.get_x(), uv.get_y());
}

Vector2 CharacterInfo::UvCornerHighLow() const
{
    return Vector2(uv.get_x() + uv.get_width(), uv.get_y());
}

Vector2 CharacterInfo::UvCornerHighHigh() const
{
    return Vector2(uv.get_x() + uv.get_width(), uv.get_y() + uv.get_height());
}

Vector2 CharacterInfo::UvCornerLowHigh() const
{
    return Vector2(uv.get_x(), uv.get_y() + uv.get_height());
}

const Quenix::ClassInfo& CharacterInfo::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&CharacterInfo::index, "index"),     DescribeField(&CharacterInfo::uv, "uv"),
        DescribeField(&CharacterInfo::vert, "vert"),       DescribeField(&CharacterInfo::advance, "advance"),
        DescribeField(&CharacterInfo::size, "size"),       DescribeField(&CharacterInfo::style, "style"),
        DescribeField(&CharacterInfo::flipped, "flipped"),
    };
    static const ClassInfo info = DescribeClass<CharacterInfo>("VeltaEngine", "CharacterInfo", fields);
    return info;
}
} // namespace VeltaEngine
