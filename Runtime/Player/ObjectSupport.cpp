#include "Runtime/Player/ObjectSupport.h"

#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectMap.h"

Object* FindObjectByInstanceId(std::int32_t instanceId)
{
    return InstanceIdToObject(instanceId);
}

void ResetAndActivateNewObject(Object& object)
{
    object.ResetToDefaults();
    object.ResetAfterAdd();
    object.ActivateAfterLoad(kAwakeAddedOrCloned);
}
