#pragma once

#include <cstdint>
#include <string>
#include <vector>

class AudioClip;

// The resource file beside a serialized file that holds the encoded data of its audio clips:
// each clip's audio file wrapped in the sound kit's container (see README.md), one after the
// other in path id order. Written only when the source has a clip with an "audioFile".
class AudioClipResource
{
public:
    // name: the resource file's name as the clips store it (the output's file name + ".resS").
    explicit AudioClipResource(std::string name) : m_Name(std::move(name)) {}

    // Reads the WAV or Ogg Vorbis file at path, appends its container to the resource and
    // points the clip's "m_Resource" at it; the clip's format fields are taken from the file.
    // False with error saying what was wrong with the file.
    bool AddClipData(const std::string& path, AudioClip& clip, std::string& error);

    bool IsEmpty() const { return m_Bytes.empty(); }
    const std::vector<std::uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::string m_Name;
    std::vector<std::uint8_t> m_Bytes;
};
