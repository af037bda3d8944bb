// Feeds arbitrary bytes to the WebM movie reader as a movie file: read, then every frame and
// every sound packet decoded in order. The seed corpus is tests/data/fuzz/webm_movie.

#include "Platform/MovieKit/WebmMovie.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    WebmMovie movie;
    std::string error;
    if (!movie.OpenBytes(std::vector<std::uint8_t>(data, data + size), "fuzz input", &error))
        return 0;
    for (std::size_t i = 0; i < movie.Frames().size(); ++i)
        if (!movie.DecodeFrame(i, &error))
            break;
    std::vector<float> sound;
    for (std::size_t i = 0; i < movie.AudioPackets().size(); ++i)
        if (!movie.DecodeAudioPacket(i, sound, &error))
            break;
    return 0;
}
