#include "ScriptApi/VeltaEngine/GUISettings.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
float GUISettings::get_cursorFlashSpeed()
{
    return m_CursorFlashSpeed >= 0.0f ? m_CursorFlashSpeed : Internal_GetCursorFlashSpeed();
}

float GUISettings::Internal_GetCursorFlashSpeed()
{
    return InternalCall<"VeltaEngine.GUISettings::Internal_GetCursorFlashSpeed()", float()>::Invoke();
}

const Quenix::ClassInfo& GUISettings::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&GUISettings::m_DoubleClickSelectsWord, "m_DoubleClickSelectsWord", kFieldPrivate | kSerializeField),
        DescribeField(&GUISettings::m_TripleClickSelectsLine, "m_TripleClickSelectsLine", kFieldPrivate | kSerializeField),
        DescribeField(&GUISettings::m_CursorColor, "m_CursorColor", kFieldPrivate | kSerializeField),
        DescribeField(&GUISettings::m_CursorFlashSpeed, "m_CursorFlashSpeed", kFieldPrivate | kSerializeField),
        DescribeField(&GUISettings::m_SelectionColor, "m_SelectionColor", kFieldPrivate | kSerializeField),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&GUISettings::get_cursorColor>("get_cursorColor"),
        DescribeMethod<&GUISettings::get_selectionColor>("get_selectionColor"),
        DescribeMethod<&GUISettings::get_cursorFlashSpeed>("get_cursorFlashSpeed"),
    };
    static const ClassInfo info = DescribeClass<GUISettings>("VeltaEngine", "GUISettings", fields, methods,
                                                             Flags(kClassSerializable));
    return info;
}
} // namespace VeltaEngine
