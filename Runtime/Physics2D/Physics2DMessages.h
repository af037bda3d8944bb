#pragma once

class EngineMessageId;

// The module's messages: composite membership, then the script messages.
extern EngineMessageId kOnCompositeColliderAdded;
extern EngineMessageId kOnCompositeColliderRemoved;
// A set of paths for the colliders of a game object to fit themselves to.
extern EngineMessageId kOnSetPolygon2D;
extern EngineMessageId kOnCollisionEnter2D;
extern EngineMessageId kOnCollisionExit2D;
extern EngineMessageId kOnCollisionStay2D;
extern EngineMessageId kOnTriggerEnter2D;
extern EngineMessageId kOnTriggerExit2D;
extern EngineMessageId kOnTriggerStay2D;
extern EngineMessageId kOnJointBreak2D;
