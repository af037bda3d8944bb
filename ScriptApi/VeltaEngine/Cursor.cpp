#include "ScriptApi/VeltaEngine/Cursor.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
void Cursor::set_visible(bool value)
{
    InternalCall<"VeltaEngine.Cursor::set_visible(System.Boolean)", void(bool)>::Invoke(value);
}

CursorLockMode Cursor::get_lockState()
{
    return static_cast<CursorLockMode>(
        InternalCall<"VeltaEngine.Cursor::get_lockState()", std::int32_t()>::Invoke());
}

void Cursor::set_lockState(CursorLockMode value)
{
    InternalCall<"VeltaEngine.Cursor::set_lockState(VeltaEngine.CursorLockMode)", void(std::int32_t)>::Invoke(
        static_cast<std::int32_t>(value));
}

const Quenix::ClassInfo& QuenixDescribeEnum(CursorLockMode)
{
    static const Quenix::EnumValueInfo values[] = {{"None", 0}, {"Locked", 1}, {"Confined", 2}};
    static const Quenix::ClassInfo info =
        Quenix::DescribeEnum<CursorLockMode>("VeltaEngine", "CursorLockMode", values);
    return info;
}

const Quenix::ClassInfo& Cursor::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Cursor>("VeltaEngine", "Cursor");
    return info;
}
} // namespace VeltaEngine
