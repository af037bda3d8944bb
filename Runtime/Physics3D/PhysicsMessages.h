#pragma once

class EngineMessageId;

// The engine messages that 3D physics declares itself: a rigid body asks the colliders under
// it to make their shapes again, and a character controller tells scripts what it touched.
extern EngineMessageId kForceRecreateCollider;
extern EngineMessageId kOnControllerColliderHit;
