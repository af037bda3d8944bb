#include "Runtime/Objects/ObjectMessages.h"

#include "Runtime/Objects/EngineMessageId.h"

EngineMessageId kOnLayersChanged("OnLayersChanged", 0, nullptr);
