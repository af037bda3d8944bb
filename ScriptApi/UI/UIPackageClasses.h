#pragma once

namespace Quenix
{
class Image;
}

// Adds the UI package's generic utilities to the engine's script image: the indexed set, the
// holder of the shared list pools and the layout rebuild queue, whose statics the runtime releases
// at shutdown, and the layout group base and dropdown with their generic members.
void RegisterUIPackageClasses(Quenix::Image& image);
