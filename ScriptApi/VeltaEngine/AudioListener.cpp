#include "ScriptApi/VeltaEngine/AudioListener.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& AudioListener::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<AudioListener>("VeltaEngine", "AudioListener");
    return info;
}
} // namespace VeltaEngine
