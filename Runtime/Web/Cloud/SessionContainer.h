#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace VeltaEngine::CloudWebService
{
class DataProducer;
struct EventRecord;

// A batch of events of one session sharing one header and one dispatch mode, kept on disk as
// one folder of the event archive: "e" (one event a line, "(flags)" in front when the event has
// flags), "s" (the header text), "g" (the mode text, when there is one) and the deletion
// marker "d". Every file is readable by its owner only: events carry device identifiers.
class SessionContainer
{
public:
    // Stored files are read back only up to these sizes; a larger one is dropped.
    static constexpr std::uint64_t kLongestEventsFile = 16u << 20;
    static constexpr std::uint64_t kLongestTextFile = 1u << 20;

    SessionContainer() = default;
    ~SessionContainer() { Reset(); }
    SessionContainer(const SessionContainer&) = delete;
    SessionContainer& operator=(const SessionContainer&) = delete;

    // Takes a reference; the first record of a session makes its id.
    void AddRecord(EventRecord* record);
    // Releases and removes the first min(n, size) records.
    void RemoveFirst(std::size_t count);
    // Empties everything but the base folder, index and owner.
    void Reset();

    // Writes the folder (made on the first write); false when neither file could be written.
    bool Write();
    // Rewrites "e" alone when events changed.
    bool RewriteEvents();
    // Reads an archived session folder through a buffer of bufferSize bytes.
    bool Load(const basic_string& folderName, char* buffer, std::size_t bufferSize);
    // True when the folder is gone; the per-file results are kept for the report.
    bool DeleteFolder(const basic_string& folderName);
    static bool HasDeletionMarker(const basic_string& archiveFolder, const basic_string& folderName);
    static bool WriteDeletionMarker(const basic_string& archiveFolder, const basic_string& folderName);
    // The JSON text of the "delete_failed" report of this container's folder.
    basic_string BuildDeleteFailedEvent() const;

    // The text of "%llu.%08x" from the session id and the header's hash.
    basic_string MakeFolderName() const;
    // The folder name's leading digits as a number (0 without digits).
    static std::uint64_t SessionIdFromFolderName(const basic_string& folderName);

    std::size_t EventCount() const { return m_Events.size(); }
    EventRecord* EventAt(std::size_t index) const { return m_Events[index]; }

    basic_string m_BaseFolder;
    basic_string m_FolderName;
    DataProducer* m_Owner = nullptr;
    basic_string m_ModeText;
    basic_string m_HeaderText;
    bool m_InUse = false;
    bool m_Dirty = false;
    bool m_HeaderDirty = false;
    bool m_Keep = false;
    bool m_TimerArmed = false;
    bool m_FlushRequested = false;
    std::uint64_t m_SessionId = 0;
    std::int32_t m_Index = 0;
    std::uint32_t m_SessionTime = 0;
    std::uint16_t m_Counter = 0;
    bool m_EResult = false;
    bool m_ELocked = false;
    bool m_SResult = false;
    bool m_SLocked = false;

private:
    void MakeSessionId();
    basic_string FolderPath() const;
    // One line a record, a flag prefix first where it has flags.
    bool WriteEventsFile(const basic_string& path) const;
    bool LoadEvents(const basic_string& path, char* buffer, std::size_t bufferSize);

    std::deque<EventRecord*> m_Events;
};
} // namespace VeltaEngine::CloudWebService
