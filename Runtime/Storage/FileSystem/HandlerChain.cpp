#include "Runtime/Storage/FileSystem/HandlerChain.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Storage/FileSystem/FileEntry.h"

void* HandlerChain::operator new(std::size_t size)
{
    return VELTA_MALLOC_ALIGNED(kMemFile, size, alignof(HandlerChain));
}

void HandlerChain::operator delete(void* pointer)
{
    VELTA_FREE(kMemFile, pointer);
}

void HandlerChain::AddHandler(FileSystemHandler* handler)
{
    m_Handlers.push_back(handler);
}

template <class Call>
bool HandlerChain::AnyHandler(Call call)
{
    for (auto handler = m_Handlers.rbegin(); handler != m_Handlers.rend(); ++handler)
        if (call(**handler))
            return true;
    return false;
}

FileSystemHandler* HandlerChain::HandlerWithFile(FileEntry& entry)
{
    for (auto handler = m_Handlers.rbegin(); handler != m_Handlers.rend(); ++handler)
        if ((*handler)->Exists(entry))
            return *handler;
    return nullptr;
}

FileSystemHandler* HandlerChain::HandlerWithFile(const char* path)
{
    // A scratch entry with the path alone: routing it would lead back to this chain.
    FileEntry probe;
    probe.SetPathText(path);
    return HandlerWithFile(probe);
}

bool HandlerChain::Open(FileEntry& entry, FileOpenMode mode, std::uint32_t flags)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.Open(entry, mode, flags); });
}

std::uint64_t HandlerChain::Size(FileEntry& entry)
{
    FileSystemHandler* handler = HandlerWithFile(entry);
    return handler != nullptr ? handler->Size(entry) : 0;
}

bool HandlerChain::HandlesPath(const char* path)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.HandlesPath(path); });
}

basic_string HandlerChain::AbsolutePath(const char* path)
{
    const basic_string input(path != nullptr ? path : "");
    for (auto handler = m_Handlers.rbegin(); handler != m_Handlers.rend(); ++handler)
    {
        basic_string absolute = (*handler)->AbsolutePath(path);
        if (!absolute.Equals(input))
            return absolute;
    }
    return input;
}

bool HandlerChain::IsAbsolute(const char* path)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.IsAbsolute(path); });
}

void HandlerChain::AttachEntry(FileEntry& entry)
{
    entry.SetHandlers(this, this);
}

bool HandlerChain::ParentDirectory(const char* path, basic_string& parent)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.ParentDirectory(path, parent); });
}

const char* HandlerChain::FileNamePart(const char* path)
{
    for (auto handler = m_Handlers.rbegin(); handler != m_Handlers.rend(); ++handler)
        if (const char* name = (*handler)->FileNamePart(path))
            return name;
    return nullptr;
}

bool HandlerChain::IsDirectory(const char* path)
{
    FileSystemHandler* handler = HandlerWithFile(path);
    return handler != nullptr && handler->IsDirectory(path);
}

bool HandlerChain::IsHiddenEntry(const char* path)
{
    FileSystemHandler* handler = HandlerWithFile(path);
    return handler != nullptr && handler->IsHiddenEntry(path);
}

bool HandlerChain::IsSymlink(const char* path)
{
    FileSystemHandler* handler = HandlerWithFile(path);
    return handler != nullptr && handler->IsSymlink(path);
}

FileTimestamp HandlerChain::LastModified(const char* path)
{
    FileSystemHandler* handler = HandlerWithFile(path);
    return handler != nullptr ? handler->LastModified(path) : FileTimestamp();
}

bool HandlerChain::IsLocked(FileEntry& entry)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.IsLocked(entry); });
}

bool HandlerChain::ReservedCheck(FileEntry& entry, std::uint32_t value)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.ReservedCheck(entry, value); });
}

bool HandlerChain::SetEntryFlags(FileEntry& entry, std::uint32_t clearMask, std::uint32_t setMask)
{
    return AnyHandler([&](FileSystemHandler& h)
                      { return h.SetEntryFlags(entry, clearMask, setMask); });
}

bool HandlerChain::CreateFile(FileEntry& entry)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.CreateFile(entry); });
}

bool HandlerChain::MakeDirectory(FileEntry& entry)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.MakeDirectory(entry); });
}

bool HandlerChain::Delete(FileEntry& entry, bool recursive)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.Delete(entry, recursive); });
}

bool HandlerChain::RealPath(const char* path, FileEntry& resolved)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.RealPath(path, resolved); });
}

bool HandlerChain::Lock(FileEntry& entry, FileLockKind kind)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.Lock(entry, kind); });
}

bool HandlerChain::CopyFile(FileEntry& from, FileEntry& to)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.CopyFile(from, to); });
}

bool HandlerChain::MoveFile(FileEntry& from, FileEntry& to)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.MoveFile(from, to); });
}

std::array<std::uint8_t, 16> HandlerChain::ReservedQuery(FileEntry& entry)
{
    for (auto handler = m_Handlers.rbegin(); handler != m_Handlers.rend(); ++handler)
    {
        const std::array<std::uint8_t, 16> value = (*handler)->ReservedQuery(entry);
        if (value != std::array<std::uint8_t, 16>{})
            return value;
    }
    return {};
}

bool HandlerChain::ExistsUnlessFlag(FileEntry& entry, std::uint32_t flags)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.ExistsUnlessFlag(entry, flags); });
}

bool HandlerChain::EnumerateDirectory(const char* path, dynamic_array<DirectoryEntry>& entries,
                                      bool recursive, void* context, std::uint32_t flags)
{
    bool any = false;
    for (auto handler = m_Handlers.rbegin(); handler != m_Handlers.rend(); ++handler)
        any = (*handler)->EnumerateDirectory(path, entries, recursive, context, flags) || any;
    return any;
}

bool HandlerChain::Exists(FileEntry& entry)
{
    return AnyHandler([&](FileSystemHandler& h) { return h.Exists(entry); });
}
