#include "ScriptApi/VeltaEngine/Ray.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/String.h"

namespace VeltaEngine
{
using namespace Quenix::Literals;

Quenix::String Ray::ToString() const
{
    return Quenix::String::Format("Origin: ({0:F1}, {1:F1}, {2:F1}), Dir: ({3:F1}, {4:F1}, {5:F1})"_qs,
                                  m_Origin.x, m_Origin.y, m_Origin.z, m_Direction.x, m_Direction.y,
                                  m_Direction.z);
}

const Quenix::ClassInfo& Ray::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Ray::m_Origin, "m_Origin", kFieldPrivate),
        DescribeField(&Ray::m_Direction, "m_Direction", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<Ray>("VeltaEngine", "Ray", fields);
    return info;
}
} // namespace VeltaEngine
