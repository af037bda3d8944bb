#include "Runtime/Web/Cloud/SessionContainer.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Storage/Files/PathNameUtility.h"
#include "Runtime/Web/Cloud/DataErrorEvent.h"
#include "Runtime/Web/Cloud/EventRecord.h"
#include "Runtime/Web/Cloud/PrivateFileWriter.h"
#include "Runtime/Web/Cloud/CloudFiles.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace VeltaEngine::CloudWebService
{
namespace
{
constexpr std::uint32_t kHeaderHashSeed = 0x8F37154Bu;
constexpr std::uint64_t kCounterRange = 100000;

std::atomic<std::uint16_t> s_SessionCounter{0};

// Parses one stored line: "(N)text" carries the flags N; anything else is all text.
EventRecord* ParseEventLine(const char* line, std::size_t length)
{
    std::uint32_t flags = 0;
    std::size_t textStart = 0;
    if (length > 0 && line[0] == '(')
    {
        std::size_t at = 1;
        std::uint64_t value = 0;
        while (at < length && line[at] >= '0' && line[at] <= '9' && value <= 0xFFFFFFFFu)
            value = value * 10 + std::uint64_t(line[at++] - '0');
        if (at > 1 && at < length && line[at] == ')' && value <= 0xFFFFFFFFu)
        {
            flags = std::uint32_t(value);
            textStart = at + 1;
        }
    }
    basic_string text;
    text.AssignRange(line + textStart, line + length);
    return EventRecord::Create(text, flags);
}

bool ReadBoundedText(const basic_string& path, basic_string& text, std::uint64_t limit)
{
    basic_string contents;
    if (!ReadBoundedFile(path, limit, contents) || contents.empty())
        return false;
    text = contents;
    return true;
}

// Deletes a file; one that resists is emptied to a newline first, so that none of its
// events can be read back, then deleted again.
void DeleteFileWithFallback(const basic_string& folder, const char* name, bool& result,
                            bool& locked)
{
    const basic_string path = AppendPathName(folder, name);
    if (!CloudPathExists(path) || RemoveCloudPath(path))
    {
        result = true;
        return;
    }
    locked = access(path.c_str(), W_OK) != 0;
    WritePrivateFile(path, "\n", 1);
    result = RemoveCloudPath(path);
}
} // namespace

void SessionContainer::MakeSessionId()
{
    m_SessionTime = std::uint32_t(std::time(nullptr));
    m_Counter = s_SessionCounter.fetch_add(1, std::memory_order_relaxed);
    m_SessionId = std::uint64_t(m_SessionTime) * kCounterRange + m_Counter;
}

void SessionContainer::AddRecord(EventRecord* record)
{
    record->AddRef();
    m_Events.push_back(record);
    if (m_SessionId == 0)
        MakeSessionId();
    m_Dirty = true;
}

void SessionContainer::RemoveFirst(std::size_t count)
{
    if (m_Events.empty())
        return;
    for (std::size_t i = 0; i < count && !m_Events.empty(); ++i)
    {
        m_Events.front()->Release();
        m_Events.pop_front();
    }
    m_Dirty = true;
}

void SessionContainer::Reset()
{
    m_FolderName = basic_string();
    m_HeaderText = basic_string();
    m_ModeText = basic_string();
    for (EventRecord* record : m_Events)
        record->Release();
    m_Events.clear();
    m_Keep = m_Dirty = m_HeaderDirty = false;
    m_SessionId = 0;
    m_SessionTime = 0;
    m_Counter = 0;
    m_InUse = m_TimerArmed = m_FlushRequested = false;
}

basic_string SessionContainer::MakeFolderName() const
{
    const std::uint32_t hash = XXH32(m_HeaderText.c_str(), m_HeaderText.size(), kHeaderHashSeed);
    return FormatString("%llu.%08x", static_cast<unsigned long long>(m_SessionId), hash);
}

std::uint64_t SessionContainer::SessionIdFromFolderName(const basic_string& folderName)
{
    std::uint64_t value = 0;
    for (const char* at = folderName.c_str(); *at >= '0' && *at <= '9'; ++at)
    {
        const std::uint64_t digit = std::uint64_t(*at - '0');
        if (value > (UINT64_MAX - digit) / 10)
            return 0; // more digits than any session id has: not one of ours
        value = value * 10 + digit;
    }
    return value;
}

basic_string SessionContainer::FolderPath() const
{
    return AppendPathName(m_BaseFolder, m_FolderName);
}

bool SessionContainer::WriteEventsFile(const basic_string& path) const
{
    PrivateFileWriter writer(path);
    for (const EventRecord* record : m_Events)
    {
        if (record->flags != 0)
        {
            const basic_string prefix = FormatString("(%u)", record->flags);
            writer.Append(prefix.c_str(), prefix.size());
        }
        writer.Append(record->text.c_str(), record->text.size());
        writer.Append("\n", 1);
    }
    return writer.Close();
}

bool SessionContainer::Write()
{
    if (m_FolderName.empty())
    {
        if (m_SessionId == 0)
            MakeSessionId();
        m_FolderName = MakeFolderName();
    }
    const basic_string path = FolderPath();
    if (!IsCloudFolder(path) && (CloudPathExists(path) || mkdir(path.c_str(), 0755) != 0))
        return false;
    bool headerWritten = true;
    if (m_HeaderDirty)
    {
        headerWritten = WritePrivateFile(AppendPathName(path, "s"), m_HeaderText.c_str(),
                                         m_HeaderText.size());
        if (!m_ModeText.empty())
            WritePrivateFile(AppendPathName(path, "g"), m_ModeText.c_str(), m_ModeText.size());
    }
    const bool eventsWritten = WriteEventsFile(AppendPathName(path, "e"));
    if (!headerWritten && !eventsWritten)
        return false;
    m_Dirty = m_HeaderDirty = false;
    return true;
}

bool SessionContainer::RewriteEvents()
{
    if (!m_Dirty)
        return true;
    if (!WriteEventsFile(AppendPathName(FolderPath(), "e")))
        return false;
    m_Dirty = false;
    return true;
}

bool SessionContainer::LoadEvents(const basic_string& path, char* buffer, std::size_t bufferSize)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    struct stat info = {};
    if (fstat(fileno(file), &info) != 0 || info.st_size <= 0 ||
        std::uint64_t(info.st_size) > kLongestEventsFile)
    {
        if (info.st_size > 0)
            WarningString(FormatString(
                "Dropping the archived events '%s': the file is larger than %llu bytes.",
                path.c_str(), static_cast<unsigned long long>(kLongestEventsFile)));
        std::fclose(file);
        return false;
    }
    for (EventRecord* record : m_Events)
        record->Release();
    m_Events.clear();
    std::string line;
    std::uint64_t total = 0;
    for (;;)
    {
        const std::size_t got = std::fread(buffer, 1, bufferSize, file);
        if (got == 0)
            break;
        total += got;
        for (std::size_t at = 0; at < got; ++at)
        {
            if (buffer[at] != '\n')
            {
                line.push_back(buffer[at]);
                continue;
            }
            if (!line.empty())
                m_Events.push_back(ParseEventLine(line.data(), line.size()));
            line.clear();
        }
        if (total >= kLongestEventsFile)
            break;
    }
    std::fclose(file);
    // A last line without its newline was torn by an interrupted write.
    return total == std::uint64_t(info.st_size);
}

bool SessionContainer::Load(const basic_string& folderName, char* buffer, std::size_t bufferSize)
{
    m_SessionId = SessionIdFromFolderName(folderName);
    m_SessionTime = std::uint32_t(m_SessionId / kCounterRange);
    m_Counter = std::uint16_t(m_SessionId % kCounterRange);
    m_FolderName = folderName;
    const basic_string path = FolderPath();
    const bool eventsRead = LoadEvents(AppendPathName(path, "e"), buffer, bufferSize);
    const bool headerRead = ReadBoundedText(AppendPathName(path, "s"), m_HeaderText, kLongestTextFile);
    ReadBoundedText(AppendPathName(path, "g"), m_ModeText, kLongestTextFile);
    if (!eventsRead && !headerRead)
        return false;
    m_Dirty = m_HeaderDirty = false;
    return true;
}

bool SessionContainer::DeleteFolder(const basic_string& folderName)
{
    m_EResult = m_ELocked = m_SResult = m_SLocked = false;
    const basic_string path = AppendPathName(m_BaseFolder, folderName);
    for (int attempt = 0; attempt < 2; ++attempt)
        if (RemoveCloudPath(path))
            return true;
    DeleteFileWithFallback(path, "e", m_EResult, m_ELocked);
    DeleteFileWithFallback(path, "s", m_SResult, m_SLocked);
    return RemoveCloudPath(path);
}

bool SessionContainer::HasDeletionMarker(const basic_string& archiveFolder,
                                         const basic_string& folderName)
{
    return CloudPathExists(AppendPathName(AppendPathName(archiveFolder, folderName), "d"));
}

bool SessionContainer::WriteDeletionMarker(const basic_string& archiveFolder,
                                           const basic_string& folderName)
{
    return WritePrivateFile(AppendPathName(AppendPathName(archiveFolder, folderName), "d"), "", 0);
}

basic_string SessionContainer::BuildDeleteFailedEvent() const
{
    DataErrorEvent event;
    event.m_CustomParams.path = m_BaseFolder;
    event.m_CustomParams.folder = m_FolderName;
    event.m_CustomParams.files[0] = {basic_string("e"), m_EResult ? 1 : 0, m_ELocked ? 1 : 0};
    event.m_CustomParams.files[1] = {basic_string("s"), m_SResult ? 1 : 0, m_SLocked ? 1 : 0};
    basic_string text;
    CloudServiceEvent::ToJson(event, text, 0, nullptr);
    return text;
}
} // namespace VeltaEngine::CloudWebService
