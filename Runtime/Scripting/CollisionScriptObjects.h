#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

struct Collision;
struct Collision2D;
struct ControllerHitRecord;

// Script code's objects of the physics modules' collision records, built for each script that
// receives a collision message: VeltaEngine.Collision for a 3D record seen from one side
// (0 the first party, 1 the second), VeltaEngine.Collision2D for a 2D report whose receiver
// is set. Null while the script classes are not there.
ScriptingObjectPtr MakeCollisionScriptObject(const Collision& record, int receiverSide);
ScriptingObjectPtr MakeCollision2DScriptObject(const Collision2D& report);

// VeltaEngine.ControllerColliderHit of a character controller's hit, its push flag false.
ScriptingObjectPtr MakeControllerHitScriptObjectFor(const ControllerHitRecord& record);

// Hands the makers to the physics modules, whose collision conversions call them.
void InstallCollisionScriptConverters();
