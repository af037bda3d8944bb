#include "ScriptApi/VeltaEngine/YieldInstruction.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& YieldInstruction::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<YieldInstruction>("VeltaEngine", "YieldInstruction");
    return info;
}

const Quenix::ClassInfo& WaitForEndOfFrame::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<WaitForEndOfFrame>("VeltaEngine", "WaitForEndOfFrame", Quenix::Flags(Quenix::kClassSealed));
    return info;
}

const Quenix::ClassInfo& WaitForFixedUpdate::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<WaitForFixedUpdate>("VeltaEngine", "WaitForFixedUpdate");
    return info;
}

const Quenix::ClassInfo& WaitForSeconds::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&WaitForSeconds::delaySeconds, "delaySeconds", kFieldPrivate)};
    static const ClassInfo info =
        DescribeClass<WaitForSeconds>("VeltaEngine", "WaitForSeconds", fields, Flags(kClassSealed));
    return info;
}
} // namespace VeltaEngine
