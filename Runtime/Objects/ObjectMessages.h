#pragma once

class EngineMessageId;

// The messages that the object model itself sends.
extern EngineMessageId kOnLayersChanged;
