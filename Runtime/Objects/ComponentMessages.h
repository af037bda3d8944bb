#pragma once

class EngineMessageId;

// The messages a game object sends to its components when its list changes; their argument
// is the added or removed component.
extern EngineMessageId kOnDidAddComponent;
extern EngineMessageId kOnDidRemoveComponent;
