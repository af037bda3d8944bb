#include "ScriptApi/UI/Dropdown.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine::UI
{
const Quenix::ClassInfo& Dropdown::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Dropdown>("VeltaEngine.UI", "Dropdown");
    return info;
}
} // namespace VeltaEngine::UI
