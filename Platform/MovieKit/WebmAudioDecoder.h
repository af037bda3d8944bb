#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The audio track of a WebM movie decoded into 32-bit float frames: Vorbis through libvorbis.
// Its three header packets come from the track's codec private data (Xiph lacing).
class WebmAudioDecoder
{
public:
    WebmAudioDecoder();
    ~WebmAudioDecoder();
    WebmAudioDecoder(const WebmAudioDecoder&) = delete;
    WebmAudioDecoder& operator=(const WebmAudioDecoder&) = delete;

    // Reads the headers; false with the reason when the codec is not one decoded here or its
    // headers do not parse.
    bool Start(const std::string& codec, const std::vector<std::uint8_t>& codecPrivate, std::string* error);
    bool IsStarted() const { return m_State != nullptr; }
    int Channels() const { return m_Channels; }
    int SampleRate() const { return m_SampleRate; }

    // Decodes one packet and appends its interleaved frames to `frames`; false with the reason
    // when the decoder refuses the packet.
    bool Decode(const std::vector<std::uint8_t>& packet, std::vector<float>& frames, std::string* error);

private:
    struct State;

    std::unique_ptr<State> m_State;
    int m_Channels = 0;
    int m_SampleRate = 0;
};
