#include "ScriptApi/VeltaEngineInternal/ObjectStack.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngineInternal
{
const Quenix::ClassInfo& ObjectStack::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<ObjectStack>(
        "VeltaEngineInternal", "ObjectStack", Quenix::Flags(Quenix::kClassSealed));
    return info;
}
} // namespace VeltaEngineInternal
