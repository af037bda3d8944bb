#include "ScriptApi/VeltaEngine/LayoutOption.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& LayoutOption::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&LayoutOption::kind, "kind", kFieldPublic),
        DescribeField(&LayoutOption::value, "value", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<LayoutOption>("VeltaEngine", "LayoutOption", fields);
    return info;
}
} // namespace VeltaEngine
