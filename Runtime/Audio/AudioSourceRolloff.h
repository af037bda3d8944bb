#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"

#include <cstdint>

class AudioSource;

// The record a source's channel carries as kit user data: a tag that says what it is, then the
// owning source. The kit's rolloff callback accepts it only when the tag matches.
struct AudioSourceChannelData
{
    static const std::uint32_t kTag;
    std::uint32_t tag = kTag;
    AudioSource* source = nullptr;
};

// The kit's 3D rolloff callback: the owning source's attenuation, 1 for any channel that does
// not carry a source's record. The distance the kit passes is not used.
float SourceRolloffCallback(Velta::SoundKit::Channel* channel, float distance);
