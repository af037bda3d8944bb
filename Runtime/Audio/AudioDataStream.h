#pragma once

#include <cstdint>

// The bytes of an audio file as they arrive (a download), read by the kit through the file
// callbacks of a clip fed from it. The kit's threads read while the owner writes: every read
// of the data and of the counts happens between Lock and Unlock.
class AudioDataStream
{
public:
    virtual ~AudioDataStream() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // The file's announced length; 0 when it is not known yet.
    virtual std::uint32_t GetTotalLength() const = 0;
    virtual const std::uint8_t* GetData() const = 0;
    virtual std::uint32_t GetReceivedLength() const = 0;
    virtual bool IsFinished() const = 0;
};
