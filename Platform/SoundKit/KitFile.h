#pragma once

#include "Platform/SoundKit/KitMemory.h"

#include <cstdint>
#include <memory>

namespace Velta::SoundKit
{
// The file callbacks a sound reads through: the caller's (CreateSoundInfo), else the
// system's (System::setFileSystem), else none (the C library).
struct FileHooks
{
    FileOpenCallback open = nullptr;
    FileCloseCallback close = nullptr;
    FileReadCallback read = nullptr;
    FileSeekCallback seek = nullptr;
    void* userdata = nullptr;
};

// A window [offset, offset + size) of a file or of memory, read sequentially.
class KitFile : public KitObject
{
public:
    virtual ~KitFile() = default;
    // kOk when size bytes were read; kErrFileEOF when fewer (got says how many); kErrFileBad on a
    // failing read; kErrNotReady when the data has not arrived yet (try again later).
    virtual Result Read(void* buffer, uint32_t size, uint32_t* got) = 0;
    // Position inside the window; kErrFileCouldNotSeek beyond its end.
    virtual Result Seek(uint64_t position) = 0;
    uint64_t Size() const { return m_Size; }
    uint64_t Tell() const { return m_Position; }

protected:
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
};

// Opens name through the hooks (or the C library), limited to [offset, offset + length); a
// length of 0 means up to the end of the file.
Result OpenKitFile(const FileHooks& hooks, const char* name, uint64_t offset, uint64_t length,
                   std::unique_ptr<KitFile>& out);
// A window over memory the caller keeps alive while the file is used.
std::unique_ptr<KitFile> OpenMemoryFile(const uint8_t* data, uint64_t size);
// A window over bytes the file owns.
std::unique_ptr<KitFile> OpenOwnedMemoryFile(SampleVector<uint8_t> bytes);
// Reads the whole window into memory.
Result ReadWholeFile(KitFile& file, SampleVector<uint8_t>& out);
} // namespace Velta::SoundKit
