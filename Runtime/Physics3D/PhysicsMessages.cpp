#include "Runtime/Physics3D/PhysicsMessages.h"

#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageParameterTypes.h"

EngineMessageId kForceRecreateCollider("ForceRecreateCollider", 0, nullptr);
// Its data is the script object of the hit, handed to script receivers as it is.
EngineMessageId kOnControllerColliderHit("OnControllerColliderHit", kMessageScriptsMayReceive,
                                         &MessageParameterTypes::QuenixObject);
