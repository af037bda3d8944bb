#pragma once

#include <cstdint>

namespace Quenix
{
class Image;
}

// The sample content's debug overlay, Game.DebugOverlay: an immediate-mode GUI placed by the
// automatic layout, a large "Tap me" button at the top left and below it a label counting the
// taps; each tap is logged.
void RegisterDebugOverlay(Quenix::Image& image);
// The taps the overlays of this process have counted.
std::int32_t DebugOverlayTaps();
