#include "ScriptApi/VeltaEngine/HumanLimit.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& HumanLimit::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&HumanLimit::m_Min, "m_Min", kFieldPrivate),
        DescribeField(&HumanLimit::m_Max, "m_Max", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<HumanLimit>("VeltaEngine", "HumanLimit", fields);
    return info;
}
} // namespace VeltaEngine
