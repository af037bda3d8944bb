#pragma once

#include <cstdint>

namespace Quenix
{
class Image;
}

// The text sample's immediate-mode GUI, Game.GUISample: a label at the top, and a window (the
// skin's "window" style under its title) holding a label that counts the presses of the
// "Press me" button below it. Each press is logged.
void RegisterGUISample(Quenix::Image& image);
// The presses the samples of this process have counted.
std::int32_t GUISamplePresses();
