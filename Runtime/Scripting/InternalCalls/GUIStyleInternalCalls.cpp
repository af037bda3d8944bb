#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Core/Math/RectOffset.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Scripting/InternalCalls/GUIStyleRecordInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Scripting/ScriptingRectOffset.h"

#include <cstdint>

// The GUIStyle family: VeltaEngine.RectOffset's own calls and the GUI layer's hit test here, the
// style and state records' calls beside them.
namespace
{
RectOffset& UnwrapRectOffsetSelf(ScriptingObject* self)
{
    RectOffset* record = ScriptRectOffsetRecord(self);
    if (record == nullptr)
        ThrowNullReferenceException();
    return *record;
}
} // namespace

void RectOffset_Init(ScriptingObject* self)
{
    if (self != nullptr && ScriptRectOffsetRecord(self) == nullptr)
        SetScriptRectOffsetRecord(self, new RectOffset());
}

void RectOffset_Cleanup(ScriptingObject* self)
{
    delete ScriptRectOffsetRecord(self);
    SetScriptRectOffsetRecord(self, nullptr);
}

std::int32_t RectOffset_get_left(ScriptingObject* self)
{
    return UnwrapRectOffsetSelf(self).left;
}

void RectOffset_set_left(ScriptingObject* self, std::int32_t value)
{
    UnwrapRectOffsetSelf(self).left = value;
}

std::int32_t RectOffset_get_right(ScriptingObject* self)
{
    return UnwrapRectOffsetSelf(self).right;
}

void RectOffset_set_right(ScriptingObject* self, std::int32_t value)
{
    UnwrapRectOffsetSelf(self).right = value;
}

std::int32_t RectOffset_get_top(ScriptingObject* self)
{
    return UnwrapRectOffsetSelf(self).top;
}

void RectOffset_set_top(ScriptingObject* self, std::int32_t value)
{
    UnwrapRectOffsetSelf(self).top = value;
}

std::int32_t RectOffset_get_bottom(ScriptingObject* self)
{
    return UnwrapRectOffsetSelf(self).bottom;
}

void RectOffset_set_bottom(ScriptingObject* self, std::int32_t value)
{
    UnwrapRectOffsetSelf(self).bottom = value;
}

std::int32_t RectOffset_get_horizontal(ScriptingObject* self)
{
    const RectOffset& record = UnwrapRectOffsetSelf(self);
    return record.left + record.right;
}

std::int32_t RectOffset_get_vertical(ScriptingObject* self)
{
    const RectOffset& record = UnwrapRectOffsetSelf(self);
    return record.top + record.bottom;
}

// The element under the screen point's x and y, null when none.
ScriptingObjectPtr GUILayer_INTERNAL_CALL_HitTest(ScriptingObject* self, const Vector3f* screenPosition)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<GUILayer>())
        ThrowNullReferenceException();
    GUIElement* element =
        static_cast<GUILayer*>(native)->HitTest(Vector2f(screenPosition->x, screenPosition->y));
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(element));
}

void RegisterGUIStyleInternalCalls()
{
    static const InternalCallEntry kGUIStyleInternalCalls[] = {
        VELTA_INTERNAL_CALL("RectOffset", "Init", RectOffset_Init),
        VELTA_INTERNAL_CALL("RectOffset", "Cleanup", RectOffset_Cleanup),
        VELTA_INTERNAL_CALL("RectOffset", "get_left", RectOffset_get_left),
        VELTA_INTERNAL_CALL("RectOffset", "set_left", RectOffset_set_left),
        VELTA_INTERNAL_CALL("RectOffset", "get_right", RectOffset_get_right),
        VELTA_INTERNAL_CALL("RectOffset", "set_right", RectOffset_set_right),
        VELTA_INTERNAL_CALL("RectOffset", "get_top", RectOffset_get_top),
        VELTA_INTERNAL_CALL("RectOffset", "set_top", RectOffset_set_top),
        VELTA_INTERNAL_CALL("RectOffset", "get_bottom", RectOffset_get_bottom),
        VELTA_INTERNAL_CALL("RectOffset", "set_bottom", RectOffset_set_bottom),
        VELTA_INTERNAL_CALL("RectOffset", "get_horizontal", RectOffset_get_horizontal),
        VELTA_INTERNAL_CALL("RectOffset", "get_vertical", RectOffset_get_vertical),
        VELTA_INTERNAL_CALL("GUILayer", "INTERNAL_CALL_HitTest", GUILayer_INTERNAL_CALL_HitTest),
    };
    ScriptingAddInternalCalls(kGUIStyleInternalCalls);
    RegisterGUIStyleRecordInternalCalls();
}
