#pragma once

class EngineMessageId;

// The transform messages, declared in this order by the static initialisation of their unit.
extern EngineMessageId kOnRectTransformRemoved;
extern EngineMessageId kOnRectTransformDimensionsChange;
extern EngineMessageId kOnTransformChanged;
extern EngineMessageId kOnBeforeTransformParentChanged;
extern EngineMessageId kOnTransformParentChanged;
extern EngineMessageId kOnTransformChildrenChanged;
