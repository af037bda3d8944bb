#include "ScriptApi/VeltaEngine/Display.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Heap.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Vector3.h"

namespace VeltaEngine
{
using Quenix::Array;
using Quenix::Ref;

namespace
{
using SizeCall = void(void*, std::int32_t*, std::int32_t*);

struct Extent
{
    std::int32_t width = 0;
    std::int32_t height = 0;
};

Extent RenderingExt(void* display)
{
    Extent extent;
    InternalCall<
        "VeltaEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)",
        SizeCall>::Invoke(display, &extent.width, &extent.height);
    return extent;
}

Extent SystemExt(void* display)
{
    Extent extent;
    InternalCall<"VeltaEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)",
                 SizeCall>::Invoke(display, &extent.width, &extent.height);
    return extent;
}
} // namespace

std::int32_t Display::get_renderingWidth() const
{
    return RenderingExt(nativeDisplay).width;
}

std::int32_t Display::get_renderingHeight() const
{
    return RenderingExt(nativeDisplay).height;
}

std::int32_t Display::get_systemWidth() const
{
    return SystemExt(nativeDisplay).width;
}

std::int32_t Display::get_systemHeight() const
{
    return SystemExt(nativeDisplay).height;
}

Vector3 Display::RelativeMouseAt(const Vector3& position)
{
    std::int32_t x = 0, y = 0;
    const std::int32_t display = InternalCall<
        "VeltaEngine.Display::RelativeMouseAtImpl(System.Int32,System.Int32,System.Int32&,"
        "System.Int32&)",
        std::int32_t(std::int32_t, std::int32_t, std::int32_t*,
                     std::int32_t*)>::Invoke(static_cast<std::int32_t>(position.x),
                                             static_cast<std::int32_t>(position.y), &x, &y);
    return Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(display));
}

void Display::EnsureStatics()
{
    if (displays)
        return;
    displays = Array<Ref<Display>>::New(1);
    displays[0] = Quenix::New<Display>();
    mainDisplay = displays[0];
    displaysUpdated = nullptr;
}

void Display::RecreateDisplayList(const Array<void*>& handles)
{
    EnsureStatics();
    const std::int32_t count = handles.Length();
    displays = Array<Ref<Display>>::New(count);
    for (std::int32_t i = 0; i < count; ++i)
        displays[i] = Quenix::New<Display>(handles[i]);
    mainDisplay = displays[0];
}

void Display::FireDisplaysUpdated()
{
    EnsureStatics();
    if (displaysUpdated)
        displaysUpdated();
}

Array<Ref<Display>> Display::get_displays()
{
    EnsureStatics();
    return displays;
}

Ref<Display> Display::get_mainDisplay()
{
    EnsureStatics();
    return mainDisplay;
}

const Quenix::ClassInfo& Display::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&Display::nativeDisplay, "nativeDisplay", kFieldPrivate),
        DescribeStaticField(&Display::displays, "displays", kFieldPublic),
        DescribeStaticField(&Display::mainDisplay, "mainDisplay", kFieldPublic),
        DescribeStaticField(&Display::displaysUpdated, "displaysUpdated", kFieldPublic),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&Display::RecreateDisplayList>("RecreateDisplayList"),
        DescribeMethod<&Display::FireDisplaysUpdated>("FireDisplaysUpdated"),
        DescribeMethod<&Display::RelativeMouseAt>("RelativeMouseAt"),
    };
    static const ClassInfo info = DescribeClass<Display>("VeltaEngine", "Display", fields, methods);
    return info;
}
} // namespace VeltaEngine
