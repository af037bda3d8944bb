#include "Platform/SoundKit/KitObjects.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace Velta::SoundKit
{
namespace
{
using Clock = std::chrono::steady_clock;

// Paces a real-time sink: block k is due at start + k block lengths.
class BlockClock
{
public:
    void Start(int rate, unsigned int blockFrames)
    {
        m_Block = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(blockFrames) / rate));
        m_Next = Clock::now();
    }
    void Wait()
    {
        Clock::time_point now = Clock::now();
        // Far behind (a stalled process): start again from now rather than racing to catch up.
        if (now - m_Next > std::chrono::seconds(1))
            m_Next = now;
        while (m_Next > now)
        {
            std::this_thread::sleep_for(std::min<Clock::duration>(m_Next - now, std::chrono::milliseconds(5)));
            now = Clock::now();
        }
        m_Next += m_Block;
    }

private:
    Clock::duration m_Block{};
    Clock::time_point m_Next{};
};

class NullSink : public OutputSink
{
public:
    explicit NullSink(bool realtime) : m_Realtime(realtime) {}
    Result Open(int rate, int, unsigned int blockFrames, int) override
    {
        m_Clock.Start(rate, blockFrames);
        return kOk;
    }
    void WaitForRoom() override { m_Clock.Wait(); }
    void Write(const float*, unsigned int) override {}
    void Close() override {}
    bool Realtime() const override { return m_Realtime; }

private:
    bool m_Realtime;
    BlockClock m_Clock;
};

// A 32-bit float WAV file; the sizes in its header are written again when it closes. A sink
// that continues its file goes on after the mix the file holds when it is one of ours in the
// same format; a file of another format is first moved aside, so that nothing written is lost.
class WavSink : public OutputSink
{
public:
    WavSink(std::string path, bool realtime, bool continueFile)
        : m_Path(std::move(path)), m_Realtime(realtime), m_Continue(continueFile)
    {
    }
    ~WavSink() override { Close(); }

    Result Open(int rate, int channels, unsigned int blockFrames, int) override
    {
        m_Channels = channels;
        m_Rate = rate;
        m_Frames = 0;
        bool continued = false;
        if (m_Continue && !ContinueFile(continued))
            return kErrOutputInit;
        if (!continued)
        {
            m_File = std::fopen(m_Path.c_str(), "wb");
            if (!m_File)
                return kErrOutputInit;
            WriteHeader();
        }
        m_Clock.Start(rate, blockFrames);
        return std::ferror(m_File) ? kErrOutputInit : kOk;
    }
    void WaitForRoom() override { m_Clock.Wait(); }
    void Write(const float* frames, unsigned int count) override
    {
        if (!m_File)
            return;
        std::fwrite(frames, sizeof(float) * m_Channels, count, m_File);
        m_Frames += count;
    }
    void Close() override
    {
        if (!m_File)
            return;
        std::fseek(m_File, 0, SEEK_SET);
        WriteHeader();
        std::fclose(m_File);
        m_File = nullptr;
    }
    bool Realtime() const override { return m_Realtime; }

private:
    static constexpr long kHeaderBytes = 44;

    static uint32_t Get32(const uint8_t* b) { return b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24; }
    static uint16_t Get16(const uint8_t* b) { return uint16_t(b[0] | b[1] << 8); }

    // The frames of mix a file holds when its header is the one this sink writes for the
    // current format, else -1.
    static long long FramesInOwnFormat(FILE* file, int channels, int rate)
    {
        uint8_t h[kHeaderBytes];
        if (std::fread(h, 1, sizeof(h), file) != sizeof(h))
            return -1;
        const bool ours = std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVEfmt ", 8) == 0 &&
                          Get32(h + 16) == 16 && Get16(h + 20) == 3 && Get16(h + 22) == channels &&
                          Get32(h + 24) == uint32_t(rate) && Get16(h + 34) == 32 &&
                          std::memcmp(h + 36, "data", 4) == 0;
        return ours ? (long long)(Get32(h + 40) / uint32_t(4 * channels)) : -1;
    }

    // Opens the existing file to write after its mix (continued); a file of another format is
    // moved to the first free numbered name first, and none leaves continued false. False
    // when a file in the way cannot be moved: it is kept and nothing is opened.
    bool ContinueFile(bool& continued)
    {
        continued = false;
        FILE* file = std::fopen(m_Path.c_str(), "r+b");
        if (!file)
            return true;
        long long frames = FramesInOwnFormat(file, m_Channels, m_Rate);
        // A header that claims more than the file holds (an output that never closed) counts
        // the whole frames there are.
        if (frames >= 0 && std::fseek(file, 0, SEEK_END) == 0)
            frames = std::min(frames, (std::ftell(file) - kHeaderBytes) / (4LL * m_Channels));
        if (frames >= 0 && std::fseek(file, long(kHeaderBytes + frames * 4 * m_Channels), SEEK_SET) == 0)
        {
            m_File = file;
            m_Frames = uint64_t(frames);
            continued = true;
            return true;
        }
        std::fclose(file);
        return MoveAside();
    }

    bool MoveAside() const
    {
        const std::string::size_type dot = m_Path.find_last_of('.');
        const std::string::size_type slash = m_Path.find_last_of('/');
        const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
        const std::string stem = hasExtension ? m_Path.substr(0, dot) : m_Path;
        const std::string extension = hasExtension ? m_Path.substr(dot) : std::string();
        for (int n = 1; n < 1000; ++n)
        {
            const std::string aside = stem + "." + std::to_string(n) + extension;
            if (FILE* taken = std::fopen(aside.c_str(), "rb"))
            {
                std::fclose(taken);
                continue;
            }
            return std::rename(m_Path.c_str(), aside.c_str()) == 0;
        }
        return false;
    }

    void Put32(uint32_t v)
    {
        uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        std::fwrite(b, 1, 4, m_File);
    }
    void Put16(uint16_t v)
    {
        uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        std::fwrite(b, 1, 2, m_File);
    }
    void WriteHeader()
    {
        uint64_t data = m_Frames * uint64_t(4 * m_Channels);
        uint32_t dataSize = uint32_t(std::min<uint64_t>(data, 0xFFFFFFFFu - 36));
        std::fwrite("RIFF", 1, 4, m_File);
        Put32(36 + dataSize);
        std::fwrite("WAVEfmt ", 1, 8, m_File);
        Put32(16);
        Put16(3); // IEEE float
        Put16(uint16_t(m_Channels));
        Put32(uint32_t(m_Rate));
        Put32(uint32_t(m_Rate * 4 * m_Channels));
        Put16(uint16_t(4 * m_Channels));
        Put16(32);
        std::fwrite("data", 1, 4, m_File);
        Put32(dataSize);
    }

    std::string m_Path;
    bool m_Realtime;
    bool m_Continue;
    FILE* m_File = nullptr;
    int m_Channels = 2;
    int m_Rate = 48000;
    uint64_t m_Frames = 0;
    BlockClock m_Clock;
};

// SDL2 audio: blocks are queued on the device; the mixer waits while enough are queued.
class SdlSink : public OutputSink
{
public:
    explicit SdlSink(int driver) : m_Driver(driver) {}
    ~SdlSink() override { Close(); }

    Result Open(int rate, int channels, unsigned int blockFrames, int blockCount) override
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return kErrOutputInit;
        m_SubsystemUp = true;
        SDL_AudioSpec want{}, have{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = uint8_t(channels);
        want.samples = uint16_t(blockFrames);
        const char* name = m_Driver > 0 ? SDL_GetAudioDeviceName(m_Driver - 1, 0) : nullptr;
        m_Device = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (m_Device == 0)
        {
            Close();
            return kErrOutputInit;
        }
        m_BlockBytes = blockFrames * uint32_t(channels) * sizeof(float);
        m_QueueLimit = m_BlockBytes * uint32_t(std::max(blockCount, 2));
        SDL_PauseAudioDevice(m_Device, 0);
        m_Clock.Start(rate, blockFrames);
        return kOk;
    }
    void WaitForRoom() override
    {
        // A device that stops taking data (unplugged) still gets paced blocks.
        for (int i = 0; i < 200 && SDL_GetQueuedAudioSize(m_Device) >= m_QueueLimit; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (SDL_GetQueuedAudioSize(m_Device) >= m_QueueLimit)
            m_Clock.Wait();
    }
    void Write(const float* frames, unsigned int count) override
    {
        // The block length is fixed, so count frames are exactly one block.
        if (m_Device && count)
            SDL_QueueAudio(m_Device, frames, m_BlockBytes);
    }
    void Close() override
    {
        if (m_Device)
        {
            SDL_CloseAudioDevice(m_Device);
            m_Device = 0;
        }
        if (m_SubsystemUp)
        {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            m_SubsystemUp = false;
        }
    }
    bool Realtime() const override { return true; }

private:
    int m_Driver;
    SDL_AudioDeviceID m_Device = 0;
    bool m_SubsystemUp = false;
    uint32_t m_BlockBytes = 0;
    uint32_t m_QueueLimit = 0;
    BlockClock m_Clock;
};
} // namespace

std::unique_ptr<OutputSink> CreateSink(OutputType type, const std::string& file, int driver,
                                       bool continueFile)
{
    switch (type)
    {
    case kOutputAutoDetect:
    case kOutputSDL: return std::make_unique<SdlSink>(driver);
    case kOutputNoSound: return std::make_unique<NullSink>(true);
    case kOutputNoSoundNRT: return std::make_unique<NullSink>(false);
    case kOutputWavWriter: return std::make_unique<WavSink>(file, true, continueFile);
    case kOutputWavWriterNRT: return std::make_unique<WavSink>(file, false, continueFile);
    default: return nullptr;
    }
}
} // namespace Velta::SoundKit
