#include "ScriptApi/VeltaEngine/ScriptedYieldInstruction.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& ScriptedYieldInstruction::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&ScriptedYieldInstruction::MoveNext>("MoveNext"),
        DescribeMethod<&ScriptedYieldInstruction::get_Current>("get_Current"),
        DescribeMethod<&ScriptedYieldInstruction::Reset>("Reset"),
    };
    static const ClassInfo info =
        DescribeClass<ScriptedYieldInstruction>("VeltaEngine", "ScriptedYieldInstruction", methods,
                                                Interfaces<System::Collections::IEnumerator>(), Flags(kClassAbstract));
    return info;
}
} // namespace VeltaEngine
