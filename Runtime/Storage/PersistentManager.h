#pragma once

#include "Runtime/Core/Threads/EngineMutex.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class Object;

// An object reference as a serialized file stores it: m_FileID 0 is the file being read, n > 0
// its n-th external reference; m_PathID is the object's local identifier in that file.
struct FileRef
{
    std::int32_t m_FileID = 0;
    std::int64_t m_PathID = 0;
};

// Where an object lives: the index of its file in the manager's file list and its local
// identifier there. {-1, 0} when it is bound to no file.
struct SerializedObjectLocation
{
    std::int32_t fileIndex = -1;
    std::int64_t localIdentifier = 0;
};

enum MakeUnpersistentMode
{
    kForgetFileLocation = 0,
    // Also records the object as destroyed in its file, so that the file does not load it again.
    kDestroyFromFile = 1,
};

// Binds instance ids to locations in serialized files. Every location that the engine meets
// (a file's object, a reference read from a file) gets one positive instance id, stepping by 2.
// Reading objects from files comes with the serialized-file reader; until then no location is
// loadable and loads on demand give null.
class PersistentManager
{
public:
    PersistentManager();

    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The index of the file of that path, added when new.
    std::int32_t InsertFileIndex(const char* path);
    // Appends an external reference to a file's table (n-th call gives m_FileID n); the
    // serialized-file reader fills it from the file's header. False for an unknown file.
    bool AddExternalReference(std::int32_t fileIndex, const char* referencedPath);
    // The path of a file index, empty when unknown.
    std::string PathOfFile(std::int32_t fileIndex) const;

    // The file whose references FileRefToInstanceId resolves on the calling thread; -1 for
    // none.
    void SetActiveFileIndex(std::int32_t fileIndex);
    std::int32_t ActiveFileIndex() const;

    std::int32_t FileRefToInstanceId(const FileRef& reference);
    // Zeros when the id is bound to no file.
    FileRef InstanceIdToFileRef(std::int32_t instanceId) const;
    SerializedObjectLocation InstanceIdToLocation(std::int32_t instanceId) const;
    std::int32_t InstanceIdOfFileObject(const char* path, std::int64_t localIdentifier);
    // True when the local identifier was recorded as destroyed in the file.
    bool IsDestroyedInFile(std::int32_t fileIndex, std::int64_t localIdentifier) const;

    void MakeObjectUnpersistent(std::int32_t instanceId, int mode);

    // Why the serialized file at path cannot be loaded: empty when it loads, else the text
    // for a newer format or for any other failure (missing, truncated, another platform...).
    std::string LoadErrorText(const char* path) const;

    Object* LoadObjectOnDemand(std::int32_t instanceId);
    Object* LoadObjectThreaded(std::int32_t instanceId);
    Object* FindFinishedObject(std::int32_t instanceId);
    bool IsLoadableLocation(std::int32_t instanceId) const;

private:
    struct SerializedFileEntry
    {
        std::string path;
        std::vector<std::int32_t> externalFileIndices;
        std::set<std::int64_t> destroyedObjects;
    };

    std::int32_t InsertFileIndexNoLock(const std::string& path);
    std::int32_t InstanceIdOfLocationNoLock(std::int32_t fileIndex, std::int64_t localIdentifier);

    mutable EngineMutex m_Mutex;
    std::vector<SerializedFileEntry> m_Files;
    std::unordered_map<std::string, std::int32_t> m_FileIndexByPath;
    std::map<std::pair<std::int32_t, std::int64_t>, std::int32_t> m_InstanceIdByLocation;
    std::unordered_map<std::int32_t, SerializedObjectLocation> m_LocationByInstanceId;
    std::int32_t m_NextInstanceId;
};

// The process-wide manager, created on first use.
PersistentManager& GetPersistentManager();
