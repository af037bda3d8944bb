#include "ScriptApi/VeltaEngine/Canvas.h"

#include "Platform/Quenix/Describe.h"
#include "ScriptApi/VeltaEngine/Camera.h"
#include "ScriptApi/VeltaEngine/EventAccessors.h"
#include "ScriptApi/VeltaEngine/InternalCall.h"
#include "ScriptApi/VeltaEngine/Material.h"

namespace VeltaEngine
{
using Quenix::Ref;

namespace
{
using Self = Quenix::Object*;
using ObjectResult = Ref<Quenix::Object>;

template <class T>
Ref<T> As(const ObjectResult& object)
{
    return Ref<T>(static_cast<T*>(object.Get()));
}
} // namespace

std::int32_t Canvas::get_renderMode()
{
    return InternalCall<"VeltaEngine.Canvas::get_renderMode()", std::int32_t(Self)>::Invoke(this);
}

bool Canvas::get_isRootCanvas()
{
    return InternalCall<"VeltaEngine.Canvas::get_isRootCanvas()", bool(Self)>::Invoke(this);
}

Ref<Camera> Canvas::get_worldCamera()
{
    return As<Camera>(InternalCall<"VeltaEngine.Canvas::get_worldCamera()", ObjectResult(Self)>::Invoke(this));
}

float Canvas::get_scaleFactor()
{
    return InternalCall<"VeltaEngine.Canvas::get_scaleFactor()", float(Self)>::Invoke(this);
}

void Canvas::set_scaleFactor(float value)
{
    InternalCall<"VeltaEngine.Canvas::set_scaleFactor(System.Single)", void(Self, float)>::Invoke(this, value);
}

float Canvas::get_referencePixelsPerUnit()
{
    return InternalCall<"VeltaEngine.Canvas::get_referencePixelsPerUnit()", float(Self)>::Invoke(this);
}

void Canvas::set_referencePixelsPerUnit(float value)
{
    InternalCall<"VeltaEngine.Canvas::set_referencePixelsPerUnit(System.Single)", void(Self, float)>::Invoke(this,
                                                                                                           value);
}

bool Canvas::get_pixelPerfect()
{
    return InternalCall<"VeltaEngine.Canvas::get_pixelPerfect()", bool(Self)>::Invoke(this);
}

std::int32_t Canvas::get_renderOrder()
{
    return InternalCall<"VeltaEngine.Canvas::get_renderOrder()", std::int32_t(Self)>::Invoke(this);
}

bool Canvas::get_overrideSorting()
{
    return InternalCall<"VeltaEngine.Canvas::get_overrideSorting()", bool(Self)>::Invoke(this);
}

void Canvas::set_overrideSorting(bool value)
{
    InternalCall<"VeltaEngine.Canvas::set_overrideSorting(System.Boolean)", void(Self, bool)>::Invoke(this, value);
}

std::int32_t Canvas::get_sortingOrder()
{
    return InternalCall<"VeltaEngine.Canvas::get_sortingOrder()", std::int32_t(Self)>::Invoke(this);
}

void Canvas::set_sortingOrder(std::int32_t value)
{
    InternalCall<"VeltaEngine.Canvas::set_sortingOrder(System.Int32)", void(Self, std::int32_t)>::Invoke(this, value);
}

std::int32_t Canvas::get_targetDisplay()
{
    return InternalCall<"VeltaEngine.Canvas::get_targetDisplay()", std::int32_t(Self)>::Invoke(this);
}

std::int32_t Canvas::get_sortingLayerID()
{
    return InternalCall<"VeltaEngine.Canvas::get_sortingLayerID()", std::int32_t(Self)>::Invoke(this);
}

void Canvas::set_sortingLayerID(std::int32_t value)
{
    InternalCall<"VeltaEngine.Canvas::set_sortingLayerID(System.Int32)", void(Self, std::int32_t)>::Invoke(this,
                                                                                                         value);
}

Ref<Canvas> Canvas::get_rootCanvas()
{
    return As<Canvas>(InternalCall<"VeltaEngine.Canvas::get_rootCanvas()", ObjectResult(Self)>::Invoke(this));
}

Ref<Material> Canvas::GetDefaultCanvasMaterial()
{
    return As<Material>(InternalCall<"VeltaEngine.Canvas::GetDefaultCanvasMaterial()", ObjectResult()>::Invoke());
}

Ref<Material> Canvas::GetETC1SupportedCanvasMaterial()
{
    return As<Material>(
        InternalCall<"VeltaEngine.Canvas::GetETC1SupportedCanvasMaterial()", ObjectResult()>::Invoke());
}

void Canvas::add_BeforeCanvasRender(const BeforeCanvasRenderHandler& handler)
{
    AddEventHandler(BeforeCanvasRender, handler);
}

void Canvas::remove_BeforeCanvasRender(const BeforeCanvasRenderHandler& handler)
{
    RemoveEventHandler(BeforeCanvasRender, handler);
}

void Canvas::SendWillRenderCanvases()
{
    const BeforeCanvasRenderHandler handlers = BeforeCanvasRender;
    if (handlers)
        handlers();
}

const Quenix::ClassInfo& Canvas::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeStaticField(&Canvas::BeforeCanvasRender, "BeforeCanvasRender", kFieldPrivate),
    };
    static const MethodInfo methods[] = {
        DescribeMethod<&Canvas::SendWillRenderCanvases>("SendWillRenderCanvases"),
    };
    static const ClassInfo info = DescribeClass<Canvas>("VeltaEngine", "Canvas", fields, methods);
    return info;
}
} // namespace VeltaEngine
