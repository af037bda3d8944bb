#include "ScriptApi/VeltaEngine/CharacterController.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& CharacterController::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<CharacterController>("VeltaEngine", "CharacterController");
    return info;
}
} // namespace VeltaEngine
