#pragma once

#include <string>

class AudioClip;

// The resource file beside a serialized file (the output's path + ".resS") that holds the
// encoded data of its audio clips: each clip's audio file wrapped in the sound kit's container
// (see README.md), appended in path id order after whatever the file already holds (the
// streamed texels of textures). Made only when the source has a clip with an "audioFile".
class AudioClipResource
{
public:
    explicit AudioClipResource(std::string path) : m_Path(std::move(path)) {}

    // Reads the WAV or Ogg Vorbis file at path, appends its container to the resource and
    // points the clip's "m_Resource" at it; the clip's format fields are taken from the file.
    // False with error saying what was wrong with the file.
    bool AddClipData(const std::string& path, AudioClip& clip, std::string& error);

private:
    std::string m_Path;
};
