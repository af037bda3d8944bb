#include "ScriptApi/VeltaEngine/GUITargetAttribute.h"

#include "Platform/Quenix/ClassQueries.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemType.h"

#include <string>

namespace VeltaEngine
{
std::int32_t GUITargetAttribute::GetGUITargetAttrValue(const Quenix::Ref<System::Type>& type,
                                                       const Quenix::String& methodName)
{
    if (type.Get() == nullptr || methodName.IsNull())
        return -1;
    const std::string name = Quenix::ToUtf8(methodName);
    if (Quenix::FindMethod(type->Described(), name.c_str(), -1, Quenix::kSearchNoStatic) == nullptr)
        return -1;
    // Methods of this script runtime carry no attributes: none can name its displays.
    return -1;
}

const Quenix::ClassInfo& GUITargetAttribute::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&GUITargetAttribute::displayMask, "displayMask", kFieldPublic),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&GUITargetAttribute::GetGUITargetAttrValue>("GetGUITargetAttrValue"),
    };
    static const ClassInfo info =
        DescribeClass<GUITargetAttribute>("VeltaEngine", "GUITargetAttribute", fields, methods);
    return info;
}
} // namespace VeltaEngine
