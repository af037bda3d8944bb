#include "ScriptApi/VeltaEngine/PlayerPrefsWriteException.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& PlayerPrefsWriteException::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info =
        Quenix::DescribeClass<PlayerPrefsWriteException>("VeltaEngine", "PlayerPrefsWriteException");
    return info;
}
} // namespace VeltaEngine
