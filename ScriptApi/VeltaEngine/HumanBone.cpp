#include "ScriptApi/VeltaEngine/HumanBone.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& HumanBone::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&HumanBone::m_BoneName, "m_BoneName", kFieldPrivate),
        DescribeField(&HumanBone::m_HumanName, "m_HumanName", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<HumanBone>("VeltaEngine", "HumanBone", fields);
    return info;
}

const Quenix::ClassInfo& SkeletonBone::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<SkeletonBone>("VeltaEngine", "SkeletonBone");
    return info;
}
} // namespace VeltaEngine
