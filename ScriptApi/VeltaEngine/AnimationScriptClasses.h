#pragma once

namespace Quenix
{
class Image;
}

// Adds the animation script classes (curves, clips and controllers) to the script API's image.
void RegisterAnimationScriptClasses(Quenix::Image& image);
