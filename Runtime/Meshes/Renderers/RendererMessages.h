#pragma once

class EngineMessageId;

// Sent to a renderer's game object when culling finds it visible or no longer visible.
extern EngineMessageId kOnBecameVisible;
extern EngineMessageId kOnBecameInvisible;
