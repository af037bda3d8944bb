#include "ScriptApi/VeltaEngine/RectOffset.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/FormatArg.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"

namespace VeltaEngine
{
RectOffset::RectOffset()
{
    Init();
}

RectOffset::RectOffset(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom)
{
    Init();
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}

RectOffset::RectOffset(const Quenix::Ref<Quenix::Object>& ownerStyle, void* nativeOffsets)
    : m_NativeOffsets(nativeOffsets), m_OwnerStyle(ownerStyle)
{
}

RectOffset::~RectOffset()
{
    if (m_OwnerStyle.Get() != nullptr)
        return;
    // A finalizer lets nothing escape.
    try
    {
        Cleanup();
    }
    catch (...)
    {
    }
}

void RectOffset::Init()
{
    InternalCall<"VeltaEngine.RectOffset::Init()", void(RectOffset*)>::Invoke(this);
}

void RectOffset::Cleanup()
{
    InternalCall<"VeltaEngine.RectOffset::Cleanup()", void(RectOffset*)>::Invoke(this);
}

std::int32_t RectOffset::get_left()
{
    return InternalCall<"VeltaEngine.RectOffset::get_left()", std::int32_t(RectOffset*)>::Invoke(
        this);
}

void RectOffset::set_left(std::int32_t value)
{
    InternalCall<"VeltaEngine.RectOffset::set_left(System.Int32)",
                 void(RectOffset*, std::int32_t)>::Invoke(this, value);
}

std::int32_t RectOffset::get_right()
{
    return InternalCall<"VeltaEngine.RectOffset::get_right()", std::int32_t(RectOffset*)>::Invoke(
        this);
}

void RectOffset::set_right(std::int32_t value)
{
    InternalCall<"VeltaEngine.RectOffset::set_right(System.Int32)",
                 void(RectOffset*, std::int32_t)>::Invoke(this, value);
}

std::int32_t RectOffset::get_top()
{
    return InternalCall<"VeltaEngine.RectOffset::get_top()", std::int32_t(RectOffset*)>::Invoke(
        this);
}

void RectOffset::set_top(std::int32_t value)
{
    InternalCall<"VeltaEngine.RectOffset::set_top(System.Int32)",
                 void(RectOffset*, std::int32_t)>::Invoke(this, value);
}

std::int32_t RectOffset::get_bottom()
{
    return InternalCall<"VeltaEngine.RectOffset::get_bottom()", std::int32_t(RectOffset*)>::Invoke(
        this);
}

void RectOffset::set_bottom(std::int32_t value)
{
    InternalCall<"VeltaEngine.RectOffset::set_bottom(System.Int32)",
                 void(RectOffset*, std::int32_t)>::Invoke(this, value);
}

std::int32_t RectOffset::get_horizontal()
{
    return InternalCall<"VeltaEngine.RectOffset::get_horizontal()",
                        std::int32_t(RectOffset*)>::Invoke(this);
}

std::int32_t RectOffset::get_vertical()
{
    return InternalCall<"VeltaEngine.RectOffset::get_vertical()",
                        std::int32_t(RectOffset*)>::Invoke(this);
}

Quenix::String RectOffset::ToString()
{
    using namespace Quenix::Literals;
    return Quenix::String::Format("RectOffset(left {0}, right {1}, top {2}, bottom {3})"_qs,
                                  get_left(), get_right(), get_top(), get_bottom());
}

const Quenix::ClassInfo& RectOffset::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&RectOffset::m_NativeOffsets, "m_NativeOffsets", kFieldPrivate),
        DescribeField(&RectOffset::m_OwnerStyle, "m_OwnerStyle", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&RectOffset::get_left>("get_left"),
        DescribeMethod<&RectOffset::set_left>("set_left"),
        DescribeMethod<&RectOffset::get_right>("get_right"),
        DescribeMethod<&RectOffset::set_right>("set_right"),
        DescribeMethod<&RectOffset::get_top>("get_top"),
        DescribeMethod<&RectOffset::set_top>("set_top"),
        DescribeMethod<&RectOffset::get_bottom>("get_bottom"),
        DescribeMethod<&RectOffset::set_bottom>("set_bottom"),
        DescribeMethod<&RectOffset::get_horizontal>("get_horizontal"),
        DescribeMethod<&RectOffset::get_vertical>("get_vertical"),
        DescribeMethod<&RectOffset::ToString>("ToString"),
    };
    static const ClassInfo info =
        DescribeClass<RectOffset>("VeltaEngine", "RectOffset", fields, methods);
    return info;
}
} // namespace VeltaEngine
