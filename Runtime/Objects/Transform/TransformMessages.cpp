#include "Runtime/Objects/Transform/TransformMessages.h"

#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageParameterTypes.h"

EngineMessageId kOnRectTransformRemoved("OnRectTransformRemoved", kMessageScriptsMayReceive,
                                        nullptr);
EngineMessageId kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange",
                                                 kMessageScriptsMayReceive, nullptr);
EngineMessageId kOnTransformChanged("OnTransformChanged", kMessageFirstGroup,
                                    &MessageParameterTypes::Int);
EngineMessageId kOnBeforeTransformParentChanged("OnBeforeTransformParentChanged",
                                                kMessageScriptsMayReceive, nullptr);
EngineMessageId kOnTransformParentChanged("OnTransformParentChanged", kMessageScriptsMayReceive,
                                          nullptr);
EngineMessageId kOnTransformChildrenChanged("OnTransformChildrenChanged", kMessageScriptsMayReceive,
                                            nullptr);
