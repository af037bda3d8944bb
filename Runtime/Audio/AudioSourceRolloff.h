#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"

// The kit's 3D rolloff callback: the owning source's attenuation, 1 for any channel that
// is not a playback of a source. The distance the kit passes is not used.
float SourceRolloffCallback(Velta::SoundKit::Channel* channel, float distance);
