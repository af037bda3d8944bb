#include "Runtime/Meshes/Sprites/SpriteTilingMessages.h"

#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageParameterTypes.h"

EngineMessageId kOnSpriteTilingPropertyChange("OnSpriteTilingPropertyChange", 0,
                                              &MessageParameterTypes::SpriteTilingProperty);
