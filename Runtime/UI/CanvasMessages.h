#pragma once

class EngineMessageId;

namespace UI
{
// The canvas family's engine messages.
extern EngineMessageId kOnCanvasHierarchyChanged;
extern EngineMessageId kOnCanvasGroupChanged;
} // namespace UI
