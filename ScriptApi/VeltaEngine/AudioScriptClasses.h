#pragma once

namespace Quenix
{
class Image;
}

// Adds the audio script classes (clips, sources, settings) to the script API's image.
void RegisterAudioScriptClasses(Quenix::Image& image);
