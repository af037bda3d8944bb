#include "Runtime/Scripting/InternalCalls/CanvasInternalCalls.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"
#include "Runtime/Scripting/InternalCalls/NativeSelf.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRendering.h"
#include "Runtime/UI/RectTransformUtility.h"

using UI::Canvas;
using UI::CanvasGroup;

namespace
{
Canvas& CanvasSelf(ScriptingObject* self)
{
    return UnwrapNativeSelf<Canvas>(self);
}

CanvasGroup& GroupSelf(ScriptingObject* self)
{
    return UnwrapNativeSelf<CanvasGroup>(self);
}

ScriptingObjectPtr Wrap(Object* object)
{
    return ScriptingObjectPtr(GetOrCreateManagedWrapper(object));
}
} // namespace

std::int32_t Canvas_get_renderMode(ScriptingObject* self)
{
    return CanvasSelf(self).GetRenderMode();
}

bool Canvas_get_isRootCanvas(ScriptingObject* self)
{
    return CanvasSelf(self).IsRootCanvas();
}

ScriptingObjectPtr Canvas_get_worldCamera(ScriptingObject* self)
{
    const std::int32_t cameraId = CanvasSelf(self).GetRootCanvas()->m_Camera.GetInstanceID();
    return ScriptingObjectPtr(ScriptingWrapperForInstanceId(cameraId));
}

float Canvas_get_scaleFactor(ScriptingObject* self)
{
    return CanvasSelf(self).GetEffectiveScaleFactor();
}

void Canvas_set_scaleFactor(ScriptingObject* self, float value)
{
    CanvasSelf(self).SetScaleFactor(value);
}

float Canvas_get_referencePixelsPerUnit(ScriptingObject* self)
{
    return CanvasSelf(self).GetRootCanvas()->m_ReferencePixelsPerUnit;
}

void Canvas_set_referencePixelsPerUnit(ScriptingObject* self, float value)
{
    CanvasSelf(self).SetReferencePixelsPerUnit(value);
}

bool Canvas_get_pixelPerfect(ScriptingObject* self)
{
    return CanvasSelf(self).GetEffectivePixelPerfect();
}

std::int32_t Canvas_get_renderOrder(ScriptingObject* self)
{
    return CanvasSelf(self).GetRenderOrder();
}

bool Canvas_get_overrideSorting(ScriptingObject* self)
{
    return CanvasSelf(self).m_OverrideSorting;
}

void Canvas_set_overrideSorting(ScriptingObject* self, bool value)
{
    CanvasSelf(self).SetOverrideSorting(value);
}

std::int32_t Canvas_get_sortingOrder(ScriptingObject* self)
{
    return std::int16_t(CanvasSelf(self).GetEffectiveSortingOrder());
}

void Canvas_set_sortingOrder(ScriptingObject* self, std::int32_t value)
{
    CanvasSelf(self).SetSortingOrder(value);
}

std::int32_t Canvas_get_targetDisplay(ScriptingObject* self)
{
    return CanvasSelf(self).GetEffectiveTargetDisplay();
}

std::int32_t Canvas_get_sortingLayerID(ScriptingObject* self)
{
    return CanvasSelf(self).GetEffectiveSortingLayerID();
}

void Canvas_set_sortingLayerID(ScriptingObject* self, std::int32_t value)
{
    CanvasSelf(self).SetSortingLayerID(value);
}

ScriptingObjectPtr Canvas_get_rootCanvas(ScriptingObject* self)
{
    return Wrap(CanvasSelf(self).GetRootCanvas());
}

ScriptingObjectPtr Canvas_GetDefaultCanvasMaterial()
{
    return Wrap(UI::GetDefaultCanvasMaterial());
}

ScriptingObjectPtr Canvas_GetETC1SupportedCanvasMaterial()
{
    return Wrap(UI::GetETC1SupportedCanvasMaterial());
}

float CanvasGroup_get_alpha(ScriptingObject* self)
{
    return GroupSelf(self).GetAlpha();
}

void CanvasGroup_set_alpha(ScriptingObject* self, float value)
{
    GroupSelf(self).SetAlpha(value);
}

bool CanvasGroup_get_interactable(ScriptingObject* self)
{
    return GroupSelf(self).GetInteractable();
}

bool CanvasGroup_get_blocksRaycasts(ScriptingObject* self)
{
    return GroupSelf(self).GetBlocksRaycasts();
}

bool CanvasGroup_get_ignoreParentGroups(ScriptingObject* self)
{
    return GroupSelf(self).GetIgnoreParentGroups();
}

bool RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObject* rect,
                                                                     const Vector2f* screenPoint,
                                                                     ScriptingObject* camera)
{
    return UI::RectTransformUtility::ContainsScreenPoint(*screenPoint, NativeOrNull<UI::RectTransform>(rect),
                                                         NativeOrNull<Camera>(camera));
}

void RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptingObject* transform,
                                                         ScriptingObject* canvas, Vector2f* result)
{
    *result = UI::RectTransformUtility::PixelAdjustPoint(*point, NativeOrNull<Transform>(transform),
                                                         NativeOrNull<Canvas>(canvas));
}

void RectTransformUtility_INTERNAL_CALL_PixelAdjustRect(ScriptingObject* rect, ScriptingObject* canvas,
                                                        Rectf* result)
{
    *result = UI::RectTransformUtility::PixelAdjustRect(NativeOrNull<UI::RectTransform>(rect),
                                                        NativeOrNull<Canvas>(canvas));
}

void RegisterCanvasInternalCalls()
{
    static const InternalCallEntry kCanvasInternalCalls[] = {
        VELTA_INTERNAL_CALL("Canvas", "get_renderMode", Canvas_get_renderMode),
        VELTA_INTERNAL_CALL("Canvas", "get_isRootCanvas", Canvas_get_isRootCanvas),
        VELTA_INTERNAL_CALL("Canvas", "get_worldCamera", Canvas_get_worldCamera),
        VELTA_INTERNAL_CALL("Canvas", "get_scaleFactor", Canvas_get_scaleFactor),
        VELTA_INTERNAL_CALL("Canvas", "set_scaleFactor", Canvas_set_scaleFactor),
        VELTA_INTERNAL_CALL("Canvas", "get_referencePixelsPerUnit", Canvas_get_referencePixelsPerUnit),
        VELTA_INTERNAL_CALL("Canvas", "set_referencePixelsPerUnit", Canvas_set_referencePixelsPerUnit),
        VELTA_INTERNAL_CALL("Canvas", "get_pixelPerfect", Canvas_get_pixelPerfect),
        VELTA_INTERNAL_CALL("Canvas", "get_renderOrder", Canvas_get_renderOrder),
        VELTA_INTERNAL_CALL("Canvas", "get_overrideSorting", Canvas_get_overrideSorting),
        VELTA_INTERNAL_CALL("Canvas", "set_overrideSorting", Canvas_set_overrideSorting),
        VELTA_INTERNAL_CALL("Canvas", "get_sortingOrder", Canvas_get_sortingOrder),
        VELTA_INTERNAL_CALL("Canvas", "set_sortingOrder", Canvas_set_sortingOrder),
        VELTA_INTERNAL_CALL("Canvas", "get_targetDisplay", Canvas_get_targetDisplay),
        VELTA_INTERNAL_CALL("Canvas", "get_sortingLayerID", Canvas_get_sortingLayerID),
        VELTA_INTERNAL_CALL("Canvas", "set_sortingLayerID", Canvas_set_sortingLayerID),
        VELTA_INTERNAL_CALL("Canvas", "get_rootCanvas", Canvas_get_rootCanvas),
        VELTA_INTERNAL_CALL("Canvas", "GetDefaultCanvasMaterial", Canvas_GetDefaultCanvasMaterial),
        VELTA_INTERNAL_CALL("Canvas", "GetETC1SupportedCanvasMaterial", Canvas_GetETC1SupportedCanvasMaterial),
        VELTA_INTERNAL_CALL("CanvasGroup", "get_alpha", CanvasGroup_get_alpha),
        VELTA_INTERNAL_CALL("CanvasGroup", "set_alpha", CanvasGroup_set_alpha),
        VELTA_INTERNAL_CALL("CanvasGroup", "get_interactable", CanvasGroup_get_interactable),
        VELTA_INTERNAL_CALL("CanvasGroup", "get_blocksRaycasts", CanvasGroup_get_blocksRaycasts),
        VELTA_INTERNAL_CALL("CanvasGroup", "get_ignoreParentGroups", CanvasGroup_get_ignoreParentGroups),
        VELTA_INTERNAL_CALL("RectTransformUtility", "INTERNAL_CALL_RectangleContainsScreenPoint",
                            RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint),
        VELTA_INTERNAL_CALL("RectTransformUtility", "INTERNAL_CALL_PixelAdjustPoint",
                            RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint),
        VELTA_INTERNAL_CALL("RectTransformUtility", "INTERNAL_CALL_PixelAdjustRect",
                            RectTransformUtility_INTERNAL_CALL_PixelAdjustRect),
    };
    ScriptingAddInternalCalls(kCanvasInternalCalls);
}
