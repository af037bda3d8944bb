#pragma once

// Forward declarations of the sound kit's objects, for headers that only pass them around.
namespace Velta::SoundKit
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
class Reverb3D;
struct CreateSoundInfo;
struct DSPDescription;
struct DSPState;
struct ReverbProperties;
struct ReverbChannelProperties;
struct Vector3;
struct Guid;
} // namespace Velta::SoundKit
