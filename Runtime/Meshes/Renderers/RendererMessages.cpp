#include "Runtime/Meshes/Renderers/RendererMessages.h"

#include "Runtime/Objects/EngineMessageId.h"

EngineMessageId kOnBecameVisible("OnBecameVisible", kMessageScriptsMayReceive, nullptr);
EngineMessageId kOnBecameInvisible("OnBecameInvisible", kMessageScriptsMayReceive, nullptr);
