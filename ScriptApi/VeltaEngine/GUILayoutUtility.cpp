#include "ScriptApi/VeltaEngine/GUILayoutUtility.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
Rect GUILayoutUtility::GetWindowRect(std::int32_t windowId)
{
    return InternalCall<"VeltaEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect(System.Int32,"
                        "VeltaEngine.Rect&)",
                        void(std::int32_t, Rect*)>::InvokeReturningValue(windowId);
}

void GUILayoutUtility::MoveWindow(std::int32_t windowId, Rect rect)
{
    InternalCall<"VeltaEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,VeltaEngine.Rect&)",
                 void(std::int32_t, Rect*)>::Invoke(windowId, &rect);
}

const Quenix::ClassInfo& GUILayoutUtility::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&GUILayoutUtility::GetWindowRect>("GetWindowRect"),
        DescribeMethod<&GUILayoutUtility::MoveWindow>("MoveWindow"),
    };
    static const ClassInfo info = DescribeClass<GUILayoutUtility>("VeltaEngine", "GUILayoutUtility", methods);
    return info;
}
} // namespace VeltaEngine
