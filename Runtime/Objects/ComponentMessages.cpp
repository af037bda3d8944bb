#include "Runtime/Objects/ComponentMessages.h"

#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/EngineMessageId.h"

EngineMessageId kOnDidAddComponent("OnDidAddComponent", 0, &Velta::Component::s_TypeRecord);
EngineMessageId kOnDidRemoveComponent("OnDidRemoveComponent", 0, &Velta::Component::s_TypeRecord);
