#include "ScriptApi/VeltaEngine/Input.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Keyframe.h"
#include "ScriptApi/VeltaEngine/LayerMask.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

namespace VeltaEngine
{
namespace
{
using TextCall = Quenix::Ref<Quenix::Object>();

Quenix::String AsString(const Quenix::Ref<Quenix::Object>& text)
{
    return Quenix::String(static_cast<Quenix::StringObject*>(text.Get()));
}
} // namespace

bool Input::GetKeyInt(std::int32_t key)
{
    return InternalCall<"VeltaEngine.Input::GetKeyInt(System.Int32)", bool(std::int32_t)>::Invoke(key);
}

bool Input::GetKeyUpInt(std::int32_t key)
{
    return InternalCall<"VeltaEngine.Input::GetKeyUpInt(System.Int32)", bool(std::int32_t)>::Invoke(key);
}

bool Input::GetKeyDownInt(std::int32_t key)
{
    return InternalCall<"VeltaEngine.Input::GetKeyDownInt(System.Int32)", bool(std::int32_t)>::Invoke(key);
}

float Input::GetAxis(const Quenix::String& axisName)
{
    return InternalCall<"VeltaEngine.Input::GetAxis(System.String)", float(Quenix::Object*)>::Invoke(axisName.Get());
}

float Input::GetAxisRaw(const Quenix::String& axisName)
{
    return InternalCall<"VeltaEngine.Input::GetAxisRaw(System.String)", float(Quenix::Object*)>::Invoke(
        axisName.Get());
}

bool Input::GetButtonDown(const Quenix::String& buttonName)
{
    return InternalCall<"VeltaEngine.Input::GetButtonDown(System.String)", bool(Quenix::Object*)>::Invoke(
        buttonName.Get());
}

bool Input::GetMouseButton(std::int32_t button)
{
    return InternalCall<"VeltaEngine.Input::GetMouseButton(System.Int32)", bool(std::int32_t)>::Invoke(button);
}

bool Input::GetMouseButtonDown(std::int32_t button)
{
    return InternalCall<"VeltaEngine.Input::GetMouseButtonDown(System.Int32)", bool(std::int32_t)>::Invoke(button);
}

bool Input::GetMouseButtonUp(std::int32_t button)
{
    return InternalCall<"VeltaEngine.Input::GetMouseButtonUp(System.Int32)", bool(std::int32_t)>::Invoke(button);
}

Vector3 Input::get_mousePosition()
{
    return InternalCall<"VeltaEngine.Input::INTERNAL_get_mousePosition(VeltaEngine.Vector3&)",
                        void(Vector3*)>::InvokeReturningValue();
}

Vector2 Input::get_mouseScrollDelta()
{
    return InternalCall<"VeltaEngine.Input::INTERNAL_get_mouseScrollDelta(VeltaEngine.Vector2&)",
                        void(Vector2*)>::InvokeReturningValue();
}

bool Input::get_mousePresent()
{
    return InternalCall<"VeltaEngine.Input::get_mousePresent()", bool()>::Invoke();
}

bool Input::get_anyKeyDown()
{
    return InternalCall<"VeltaEngine.Input::get_anyKeyDown()", bool()>::Invoke();
}

Quenix::String Input::get_inputString()
{
    return AsString(InternalCall<"VeltaEngine.Input::get_inputString()", TextCall>::Invoke());
}

Touch Input::GetTouch(std::int32_t index)
{
    return InternalCall<"VeltaEngine.Input::INTERNAL_CALL_GetTouch(System.Int32,VeltaEngine.Touch&)",
                        void(std::int32_t, Touch*)>::InvokeReturningValue(index);
}

std::int32_t Input::get_touchCount()
{
    return InternalCall<"VeltaEngine.Input::get_touchCount()", std::int32_t()>::Invoke();
}

bool Input::get_touchSupported()
{
    return InternalCall<"VeltaEngine.Input::get_touchSupported()", bool()>::Invoke();
}

IMECompositionMode Input::get_imeCompositionMode()
{
    return static_cast<IMECompositionMode>(
        InternalCall<"VeltaEngine.Input::get_imeCompositionMode()", std::int32_t()>::Invoke());
}

void Input::set_imeCompositionMode(IMECompositionMode value)
{
    InternalCall<"VeltaEngine.Input::set_imeCompositionMode(VeltaEngine.IMECompositionMode)",
                 void(std::int32_t)>::Invoke(static_cast<std::int32_t>(value));
}

Quenix::String Input::get_compositionString()
{
    return AsString(InternalCall<"VeltaEngine.Input::get_compositionString()", TextCall>::Invoke());
}

Vector2 Input::get_compositionCursorPos()
{
    return InternalCall<"VeltaEngine.Input::INTERNAL_get_compositionCursorPos(VeltaEngine.Vector2&)",
                        void(Vector2*)>::InvokeReturningValue();
}

void Input::set_compositionCursorPos(const Vector2& value)
{
    Vector2 local = value;
    InternalCall<"VeltaEngine.Input::INTERNAL_set_compositionCursorPos(VeltaEngine.Vector2&)", void(Vector2*)>::Invoke(
        &local);
}

void Handheld::Vibrate()
{
    InternalCall<"VeltaEngine.Handheld::Vibrate()", void()>::Invoke();
}

std::int32_t LayerMask::NameToLayer(const Quenix::String& layerName)
{
    return InternalCall<"VeltaEngine.LayerMask::NameToLayer(System.String)", std::int32_t(Quenix::Object*)>::Invoke(
        layerName.Get());
}

const Quenix::ClassInfo& QuenixDescribeEnum(KeyCode)
{
    static const Quenix::EnumValueInfo values[] = {
        {"None", 0},         {"Backspace", 8},     {"Tab", 9},          {"Return", 13},     {"Escape", 27},
        {"Space", 32},       {"Alpha0", 48},       {"Alpha1", 49},      {"Alpha9", 57},     {"A", 97},
        {"D", 100},          {"S", 115},           {"W", 119},          {"Z", 122},         {"UpArrow", 273},
        {"DownArrow", 274},  {"RightArrow", 275},  {"LeftArrow", 276},  {"Mouse0", 323},    {"Mouse1", 324},
        {"Mouse6", 329},
    };
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<KeyCode>("VeltaEngine", "KeyCode", values);
    return info;
}

const Quenix::ClassInfo& QuenixDescribeEnum(IMECompositionMode)
{
    static const Quenix::EnumValueInfo values[] = {{"Auto", 0}, {"On", 1}, {"Off", 2}};
    static const Quenix::ClassInfo info =
        Quenix::DescribeEnum<IMECompositionMode>("VeltaEngine", "IMECompositionMode", values);
    return info;
}

const Quenix::ClassInfo& QuenixDescribeEnum(TouchPhase)
{
    static const Quenix::EnumValueInfo values[] = {
        {"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}};
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<TouchPhase>("VeltaEngine", "TouchPhase", values);
    return info;
}

const Quenix::ClassInfo& QuenixDescribeEnum(TouchType)
{
    static const Quenix::EnumValueInfo values[] = {{"Direct", 0}, {"Indirect", 1}, {"Stylus", 2}};
    static const Quenix::ClassInfo info = Quenix::DescribeEnum<TouchType>("VeltaEngine", "TouchType", values);
    return info;
}

const Quenix::ClassInfo& Input::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&Input::GetKeyInt>("GetKeyInt"),
        DescribeMethod<&Input::GetKeyDownInt>("GetKeyDownInt"),
        DescribeMethod<&Input::GetKeyUpInt>("GetKeyUpInt"),
        DescribeMethod<&Input::GetAxis>("GetAxis"),
        DescribeMethod<&Input::GetAxisRaw>("GetAxisRaw"),
        DescribeMethod<&Input::GetButtonDown>("GetButtonDown"),
        DescribeMethod<&Input::GetMouseButton>("GetMouseButton"),
        DescribeMethod<&Input::GetTouch>("GetTouch"),
        DescribeMethod<&Input::get_touchCount>("get_touchCount"),
        DescribeMethod<&Input::get_mousePosition>("get_mousePosition"),
    };
    static const ClassInfo info = DescribeClass<Input>("VeltaEngine", "Input", methods);
    return info;
}

const Quenix::ClassInfo& Handheld::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&Handheld::Vibrate>("Vibrate")};
    static const ClassInfo info = DescribeClass<Handheld>("VeltaEngine", "Handheld", methods);
    return info;
}

const Quenix::ClassInfo& Touch::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Touch::m_FingerId, "m_FingerId", kFieldPrivate),
        DescribeField(&Touch::m_Position, "m_Position", kFieldPrivate),
        DescribeField(&Touch::m_RawPosition, "m_RawPosition", kFieldPrivate),
        DescribeField(&Touch::m_PositionDelta, "m_PositionDelta", kFieldPrivate),
        DescribeField(&Touch::m_TimeDelta, "m_TimeDelta", kFieldPrivate),
        DescribeField(&Touch::m_TapCount, "m_TapCount", kFieldPrivate),
        DescribeField(&Touch::m_Phase, "m_Phase", kFieldPrivate),
        DescribeField(&Touch::m_Type, "m_Type", kFieldPrivate),
        DescribeField(&Touch::m_Force, "m_Pressure", kFieldPrivate),
        DescribeField(&Touch::m_MaximumPossibleForce, "m_maximumPossiblePressure", kFieldPrivate),
        DescribeField(&Touch::m_MajorRadius, "m_Radius", kFieldPrivate),
        DescribeField(&Touch::m_MajorRadiusTolerance, "m_RadiusVariance", kFieldPrivate),
        DescribeField(&Touch::m_AltitudeAngle, "m_AltitudeAngle", kFieldPrivate),
        DescribeField(&Touch::m_AzimuthAngle, "m_AzimuthAngle", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&Touch::get_fingerId>("get_fingerId"),
        DescribeMethod<&Touch::get_position>("get_position"),
        DescribeMethod<&Touch::get_phase>("get_phase"),
    };
    static const ClassInfo info = DescribeClass<Touch>("VeltaEngine", "Touch", fields, methods);
    return info;
}

const Quenix::ClassInfo& LayerMask::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&LayerMask::m_Mask, "m_Mask", kFieldPrivate)};
    static const MethodInfo methods[] = {DescribeMethod<&LayerMask::NameToLayer>("NameToLayer")};
    static const ClassInfo info = DescribeClass<LayerMask>("VeltaEngine", "LayerMask", fields, methods);
    return info;
}

const Quenix::ClassInfo& Keyframe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Keyframe::m_Time, "m_Time", kFieldPrivate),
        DescribeField(&Keyframe::m_Value, "m_Value", kFieldPrivate),
        DescribeField(&Keyframe::m_InSlope, "m_InTangent", kFieldPrivate),
        DescribeField(&Keyframe::m_OutSlope, "m_OutTangent", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<Keyframe>("VeltaEngine", "Keyframe", fields);
    return info;
}
} // namespace VeltaEngine
