#include "ScriptApi/VeltaEngine/GUIExitException.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& GUIExitException::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<GUIExitException>("VeltaEngine", "GUIExitException");
    return info;
}
} // namespace VeltaEngine
