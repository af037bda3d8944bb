#pragma once

namespace Quenix
{
class Image;
}

// The camera sample's image filter, Game.ScreenTintFilter: on its camera's game object it
// copies each rendered image to the destination through its material (a plain copy without one).
void RegisterScreenTintFilter(Quenix::Image& image);
