#include "Runtime/Animation/AnimationMessages.h"

#include "Runtime/Objects/EngineMessageId.h"

EngineMessageId kOnDidModifyMotion("OnDidModifyMotion", 0, nullptr);
EngineMessageId kOnDidDeleteMotion("OnDidDeleteMotion", 0, nullptr);
