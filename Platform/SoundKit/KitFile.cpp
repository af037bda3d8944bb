#include "Platform/SoundKit/KitFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Velta::SoundKit
{
namespace
{
class MemoryFile : public KitFile
{
public:
    MemoryFile(const uint8_t* data, uint64_t size) : m_Data(data) { m_Size = size; }

    Result Read(void* buffer, uint32_t size, uint32_t* got) override
    {
        uint64_t available = m_Size - m_Position;
        uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(size, available));
        if (count)
            std::memcpy(buffer, m_Data + m_Position, count);
        m_Position += count;
        *got = count;
        return count == size ? kOk : kErrFileEOF;
    }

    Result Seek(uint64_t position) override
    {
        if (position > m_Size)
            return kErrFileCouldNotSeek;
        m_Position = position;
        return kOk;
    }

protected:
    const uint8_t* m_Data;
};

class OwnedMemoryFile : public MemoryFile
{
public:
    explicit OwnedMemoryFile(SampleVector<uint8_t> bytes)
        : MemoryFile(nullptr, bytes.size()), m_Bytes(std::move(bytes))
    {
        m_Data = m_Bytes.data();
    }

private:
    SampleVector<uint8_t> m_Bytes;
};

class StdioFile : public KitFile
{
public:
    StdioFile(FILE* file, uint64_t offset, uint64_t size) : m_File(file), m_Offset(offset)
    {
        m_Size = size;
    }
    ~StdioFile() override { std::fclose(m_File); }

    Result Read(void* buffer, uint32_t size, uint32_t* got) override
    {
        uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(size, m_Size - m_Position));
        size_t count = wanted ? std::fread(buffer, 1, wanted, m_File) : 0;
        m_Position += count;
        *got = static_cast<uint32_t>(count);
        if (count < wanted && std::ferror(m_File))
            return kErrFileBad;
        return count == size ? kOk : kErrFileEOF;
    }

    Result Seek(uint64_t position) override
    {
        if (position > m_Size)
            return kErrFileCouldNotSeek;
        if (fseeko(m_File, static_cast<off_t>(m_Offset + position), SEEK_SET) != 0)
            return kErrFileCouldNotSeek;
        m_Position = position;
        return kOk;
    }

private:
    FILE* m_File;
    uint64_t m_Offset;
};

class HookFile : public KitFile
{
public:
    HookFile(const FileHooks& hooks, void* handle, uint64_t offset, uint64_t size)
        : m_Hooks(hooks), m_Handle(handle), m_Offset(offset)
    {
        m_Size = size;
    }
    ~HookFile() override
    {
        if (m_Hooks.close)
            m_Hooks.close(m_Handle, m_Hooks.userdata);
    }

    Result Read(void* buffer, uint32_t size, uint32_t* got) override
    {
        uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(size, m_Size - m_Position));
        unsigned int count = 0;
        Result result = wanted ? m_Hooks.read(m_Handle, buffer, wanted, &count, m_Hooks.userdata)
                               : kErrFileEOF;
        count = std::min(count, wanted); // a callback may not claim more than it was asked for
        m_Position += count;
        *got = count;
        if (result != kOk && result != kErrFileEOF)
            return result == kErrNotReady ? kErrNotReady : kErrFileBad;
        return count == size ? kOk : kErrFileEOF;
    }

    Result Seek(uint64_t position) override
    {
        if (position > m_Size || m_Offset + position > 0xFFFFFFFFu)
            return kErrFileCouldNotSeek;
        if (!m_Hooks.seek ||
            m_Hooks.seek(m_Handle, static_cast<unsigned int>(m_Offset + position), m_Hooks.userdata) != kOk)
            return kErrFileCouldNotSeek;
        m_Position = position;
        return kOk;
    }

private:
    FileHooks m_Hooks;
    void* m_Handle;
    uint64_t m_Offset;
};

Result Window(uint64_t fileSize, uint64_t offset, uint64_t length, uint64_t& size)
{
    if (offset > fileSize)
        return kErrFileEOF;
    uint64_t rest = fileSize - offset;
    if (length == 0)
        size = rest;
    else if (length > rest)
        return kErrFileEOF; // the description promises more bytes than the file holds
    else
        size = length;
    return kOk;
}
} // namespace

Result OpenKitFile(const FileHooks& hooks, const char* name, uint64_t offset, uint64_t length,
                   std::unique_ptr<KitFile>& out)
{
    if (!name)
        return kErrInvalidParam;
    if (hooks.open && hooks.read)
    {
        unsigned int fileSize = 0;
        void* handle = nullptr;
        void* userdata = hooks.userdata;
        Result result = hooks.open(name, 0, &fileSize, &handle, &userdata);
        if (result != kOk)
            return result == kErrMemory ? kErrMemory : kErrFileNotFound;
        FileHooks opened = hooks;
        opened.userdata = userdata;
        uint64_t size = 0;
        Result window = Window(fileSize, offset, length, size);
        auto file = std::make_unique<HookFile>(opened, handle, offset, size);
        if (window != kOk)
            return window;
        if (offset && file->Seek(0) != kOk)
            return kErrFileCouldNotSeek;
        out = std::move(file);
        return kOk;
    }
    FILE* file = std::fopen(name, "rb");
    if (!file)
        return kErrFileNotFound;
    uint64_t fileSize = 0;
    if (fseeko(file, 0, SEEK_END) == 0)
        fileSize = static_cast<uint64_t>(ftello(file));
    uint64_t size = 0;
    Result window = Window(fileSize, offset, length, size);
    if (window != kOk || fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
    {
        std::fclose(file);
        return window != kOk ? window : kErrFileCouldNotSeek;
    }
    out = std::make_unique<StdioFile>(file, offset, size);
    return kOk;
}

std::unique_ptr<KitFile> OpenMemoryFile(const uint8_t* data, uint64_t size)
{
    return std::make_unique<MemoryFile>(data, size);
}

std::unique_ptr<KitFile> OpenOwnedMemoryFile(SampleVector<uint8_t> bytes)
{
    return std::make_unique<OwnedMemoryFile>(std::move(bytes));
}

Result ReadWholeFile(KitFile& file, SampleVector<uint8_t>& out)
{
    uint64_t size = file.Size() - file.Tell();
    if (size > 0x7FFFFFFFu)
        return kErrMemory;
    out.resize(static_cast<size_t>(size));
    uint32_t got = 0;
    Result result = size ? file.Read(out.data(), static_cast<uint32_t>(size), &got) : kOk;
    out.resize(got);
    return result;
}
} // namespace Velta::SoundKit
