#include "ScriptApi/VeltaEngine/RectDriveTracker.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/Object.h"
#include "ScriptApi/VeltaEngine/RectTransform.h"

namespace VeltaEngine
{
void RectDriveTracker::Add(const Quenix::Ref<Object>&, const Quenix::Ref<RectTransform>&, std::int32_t)
{
}

void RectDriveTracker::Clear()
{
}

const Quenix::ClassInfo& RectDriveTracker::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&RectDriveTracker::Add>("Add"),
        DescribeMethod<&RectDriveTracker::Clear>("Clear"),
    };
    static const ClassInfo info = DescribeClass<RectDriveTracker>("VeltaEngine", "RectDriveTracker", methods);
    return info;
}
} // namespace VeltaEngine
