#pragma once

namespace Quenix
{
class Image;
}

// Adds the UI and text family's script classes (fonts, text generation, canvases, canvas
// renderers, rect transforms and their vertex streams) to the engine's script image.
void RegisterUIScriptClasses(Quenix::Image& image);
