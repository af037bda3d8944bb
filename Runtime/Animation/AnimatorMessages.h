#pragma once

class EngineMessageId;

// Sent to the users of a controller when it changed, and when an override controller's clip
// pairs changed.
extern EngineMessageId kOnDidModifyAnimatorController;
extern EngineMessageId kOnDidModifyOverrideClip;
