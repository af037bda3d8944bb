#pragma once

namespace Quenix
{
class Image;
}

// Adds the UI package's generic utilities to the engine's script image: the indexed set and the
// holder of the shared list pools, whose static pools the runtime releases at shutdown.
void RegisterUIPackageClasses(Quenix::Image& image);
