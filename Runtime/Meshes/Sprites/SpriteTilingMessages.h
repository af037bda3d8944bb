#pragma once

class EngineMessageId;

// Sent by a sprite renderer to its game object when its tiling description changes, with a
// pointer to the new SpriteTilingProperty (null when it draws simply).
extern EngineMessageId kOnSpriteTilingPropertyChange;
