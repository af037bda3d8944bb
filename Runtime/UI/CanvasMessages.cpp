#include "Runtime/UI/CanvasMessages.h"

#include "Runtime/Objects/EngineMessageId.h"

namespace UI
{
EngineMessageId kOnCanvasHierarchyChanged("OnCanvasHierarchyChanged", kMessageScriptsMayReceive,
                                          nullptr);
EngineMessageId kOnCanvasGroupChanged("OnCanvasGroupChanged", kMessageScriptsMayReceive, nullptr);
} // namespace UI
