#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingTypes.h"

// The native side of the script class VeltaEngine.SpriteRenderer: the rendered sprite and the
// tint. A null or destroyed renderer raises NullReferenceException. Main thread only.

ScriptingObjectPtr SpriteRenderer_GetSprite_INTERNAL(ScriptingObject* self);
void SpriteRenderer_SetSprite_INTERNAL(ScriptingObject* self, ScriptingObject* sprite);
void SpriteRenderer_INTERNAL_get_color(ScriptingObject* self, ColorRGBA* out);
void SpriteRenderer_INTERNAL_set_color(ScriptingObject* self, const ColorRGBA* value);

// Called by the sprite family's registration.
void RegisterSpriteRendererInternalCalls();
