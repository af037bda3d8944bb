#include "ScriptApi/VeltaEngine/GUIContent.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& GUIContent::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&GUIContent::m_Text, "m_Text", kFieldPrivate),
        DescribeField(&GUIContent::m_Tooltip, "m_Tooltip", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<GUIContent>("VeltaEngine", "GUIContent", fields);
    return info;
}
} // namespace VeltaEngine
