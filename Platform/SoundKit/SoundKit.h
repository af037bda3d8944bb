#pragma once

// The whole kit interface, for the files that drive it.
#include "Platform/SoundKit/Channel.h"
#include "Platform/SoundKit/ChannelGroup.h"
#include "Platform/SoundKit/DSP.h"
#include "Platform/SoundKit/Reverb3D.h"
#include "Platform/SoundKit/Sound.h"
#include "Platform/SoundKit/System.h"
