#pragma once

class EngineMessageId;

// Sent to the users of a motion when it changed and when it is being deleted.
extern EngineMessageId kOnDidModifyMotion;
extern EngineMessageId kOnDidDeleteMotion;
