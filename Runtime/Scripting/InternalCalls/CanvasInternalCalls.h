#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <cstdint>

struct Rectf;
struct Vector2f;

// The native side of VeltaEngine.Canvas, VeltaEngine.CanvasGroup and
// VeltaEngine.RectTransformUtility. A null or destroyed receiver raises NullReferenceException;
// the utility calls are static and take their objects as nullable arguments. Main thread only.

std::int32_t Canvas_get_renderMode(ScriptingObject* self);
bool Canvas_get_isRootCanvas(ScriptingObject* self);
ScriptingObjectPtr Canvas_get_worldCamera(ScriptingObject* self);
float Canvas_get_scaleFactor(ScriptingObject* self);
void Canvas_set_scaleFactor(ScriptingObject* self, float value);
float Canvas_get_referencePixelsPerUnit(ScriptingObject* self);
void Canvas_set_referencePixelsPerUnit(ScriptingObject* self, float value);
bool Canvas_get_pixelPerfect(ScriptingObject* self);
std::int32_t Canvas_get_renderOrder(ScriptingObject* self);
bool Canvas_get_overrideSorting(ScriptingObject* self);
void Canvas_set_overrideSorting(ScriptingObject* self, bool value);
std::int32_t Canvas_get_sortingOrder(ScriptingObject* self);
void Canvas_set_sortingOrder(ScriptingObject* self, std::int32_t value);
std::int32_t Canvas_get_targetDisplay(ScriptingObject* self);
std::int32_t Canvas_get_sortingLayerID(ScriptingObject* self);
void Canvas_set_sortingLayerID(ScriptingObject* self, std::int32_t value);
ScriptingObjectPtr Canvas_get_rootCanvas(ScriptingObject* self);
ScriptingObjectPtr Canvas_GetDefaultCanvasMaterial();
ScriptingObjectPtr Canvas_GetETC1SupportedCanvasMaterial();

float CanvasGroup_get_alpha(ScriptingObject* self);
void CanvasGroup_set_alpha(ScriptingObject* self, float value);
bool CanvasGroup_get_interactable(ScriptingObject* self);
bool CanvasGroup_get_blocksRaycasts(ScriptingObject* self);
bool CanvasGroup_get_ignoreParentGroups(ScriptingObject* self);

bool RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObject* rect,
                                                                     const Vector2f* screenPoint,
                                                                     ScriptingObject* camera);
void RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptingObject* transform,
                                                         ScriptingObject* canvas, Vector2f* result);
void RectTransformUtility_INTERNAL_CALL_PixelAdjustRect(ScriptingObject* rect, ScriptingObject* canvas,
                                                        Rectf* result);
