#pragma once

namespace Quenix
{
class Image;
}

// Adds the rendering family's script classes (shaders, materials, textures, meshes and their
// components) to the engine's script image.
void RegisterRenderingScriptClasses(Quenix::Image& image);
