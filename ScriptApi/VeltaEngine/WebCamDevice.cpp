#include "ScriptApi/VeltaEngine/WebCamDevice.h"

#include "Platform/Quenix/Describe.h"

namespace VeltaEngine
{
const Quenix::ClassInfo& WebCamDevice::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&WebCamDevice::m_Name, "m_Name", kFieldPrivate),
        DescribeField(&WebCamDevice::m_IsFrontFacing, "m_IsFrontFacing", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&WebCamDevice::get_name>("get_name"),
        DescribeMethod<&WebCamDevice::get_isFrontFacing>("get_isFrontFacing"),
    };
    static const ClassInfo info = DescribeClass<WebCamDevice>("VeltaEngine", "WebCamDevice", fields, methods);
    return info;
}
} // namespace VeltaEngine
