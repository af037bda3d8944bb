#pragma once

#include "Platform/Quenix/Stream.h"

#include <vector>

namespace System::IO
{
// System.IO.MemoryStream: a growable, seekable byte stream in memory, or a fixed one over a
// copy of given bytes (which cannot grow). Writing past the end of a growable stream fills the
// gap with zeros.
class MemoryStream final : public Stream
{
    QUENIX_CLASS(MemoryStream, Stream);

public:
    MemoryStream() = default;
    // A fixed-size stream over a copy of the bytes; a null array raises ArgumentNullException.
    explicit MemoryStream(const Quenix::Array<std::uint8_t>& bytes);

    bool get_CanRead() const override { return !IsDisposed(); }
    bool get_CanWrite() const override { return !IsDisposed(); }
    bool get_CanSeek() const override { return !IsDisposed(); }
    std::int64_t get_Length() override;
    std::int64_t get_Position() override;
    void set_Position(std::int64_t position) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int32_t Read(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset, std::int32_t count) override;
    void Write(const Quenix::Array<std::uint8_t>& buffer, std::int32_t offset, std::int32_t count) override;
    void SetLength(std::int64_t length);
    // A copy of the whole contents (also after Dispose).
    Quenix::Array<std::uint8_t> ToArray() const;

private:
    void Resize(std::int64_t length);

    std::vector<std::uint8_t> m_Bytes;
    std::int64_t m_Position = 0;
    bool m_Expandable = true;
};
} // namespace System::IO
