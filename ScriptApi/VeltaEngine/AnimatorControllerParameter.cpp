#include "ScriptApi/VeltaEngine/AnimatorControllerParameter.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
bool AnimatorControllerParameter::Equals(Quenix::Object* other)
{
    if (other == nullptr || other->GetClass() != &StaticClass())
        return false;
    const auto& parameter = static_cast<const AnimatorControllerParameter&>(*other);
    return m_Name == parameter.m_Name && m_Type == parameter.m_Type &&
           m_DefaultFloat == parameter.m_DefaultFloat && m_DefaultInt == parameter.m_DefaultInt &&
           m_DefaultBool == parameter.m_DefaultBool;
}

std::int32_t AnimatorControllerParameter::GetHashCode()
{
    return m_Name.GetHashCode();
}

const Quenix::ClassInfo& AnimatorControllerParameter::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&AnimatorControllerParameter::m_Name, "m_Name", kFieldPrivate),
        DescribeField(&AnimatorControllerParameter::m_Type, "m_Type", kFieldPrivate),
        DescribeField(&AnimatorControllerParameter::m_DefaultFloat, "m_DefaultFloat", kFieldPrivate),
        DescribeField(&AnimatorControllerParameter::m_DefaultInt, "m_DefaultInt", kFieldPrivate),
        DescribeField(&AnimatorControllerParameter::m_DefaultBool, "m_DefaultBool", kFieldPrivate),
    };
    static const ClassInfo info =
        DescribeClass<AnimatorControllerParameter>("VeltaEngine", "AnimatorControllerParameter", fields);
    return info;
}
} // namespace VeltaEngine
