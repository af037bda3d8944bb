#pragma once

// The Light rows of the Renderer family and the RenderSettings rows of the Graphics family;
// each family's registration adds them.
void RegisterLightInternalCalls();
void RegisterRenderSettingsInternalCalls();
