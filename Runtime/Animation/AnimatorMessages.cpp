#include "Runtime/Animation/AnimatorMessages.h"

#include "Runtime/Objects/EngineMessageId.h"

EngineMessageId kOnDidModifyAnimatorController("OnDidModifyAnimatorController", 0, nullptr);
EngineMessageId kOnDidModifyOverrideClip("OnDidModifyOverrideClip", 0, nullptr);
