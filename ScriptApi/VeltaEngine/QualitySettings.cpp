#include "ScriptApi/VeltaEngine/QualitySettings.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
void QualitySettings::SetQualityLevel(std::int32_t index, bool applyExpensiveChanges)
{
    InternalCall<"VeltaEngine.QualitySettings::SetQualityLevel(System.Int32,System.Boolean)",
                 void(std::int32_t, bool)>::Invoke(index, applyExpensiveChanges);
}

ColorSpace QualitySettings::get_activeColorSpace()
{
    return static_cast<ColorSpace>(
        InternalCall<"VeltaEngine.QualitySettings::get_activeColorSpace()",
                     std::int32_t()>::Invoke());
}

const Quenix::ClassInfo& QualitySettings::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&QualitySettings::SetQualityLevel>("SetQualityLevel"),
    };
    static const ClassInfo info =
        DescribeClass<QualitySettings>("VeltaEngine", "QualitySettings", methods);
    return info;
}
} // namespace VeltaEngine
