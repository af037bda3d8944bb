#pragma once

#include "Runtime/Core/Threads/EngineMutex.h"
#include "Runtime/Storage/PersistentManager/FileTable.h"
#include "Runtime/Storage/PersistentManager/ObjectLocation.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class ActivationQueue;
class InstanceIdRemapper;
class Object;
class SerializedFile;
class ThreadLoadedTable;
struct ThreadLoadedEntry;
struct TypeRecord;

enum MakeUnpersistentMode
{
    kForgetFileLocation = 0,
    // Also records the object as destroyed in its file, so that the file does not load it again.
    kDestroyFromFile = 1,
};

// One serialized file index: its file while open, the local identifiers destroyed while the
// entry lives, and the result of the last attempt to open the file.
struct StreamEntry
{
    SerializedFile* file = nullptr;
    std::unique_ptr<std::vector<std::int64_t>> destroyedObjects;
    std::int32_t loadResult = 0;

    bool HasDestroyedObjects() const { return destroyedObjects && !destroyedObjects->empty(); }
};

struct LoadRequest
{
    ObjectLocation location;
    std::int32_t instanceId = 0;
};

// The progress of one batch: Step advances done by one (at most total) and writes
// done x weight / total (1 when total is 0) to output. Every object read is handed to the
// callbacks in order.
struct LoadingProgress
{
    struct Callback
    {
        void (*function)(Object& object, void* userData);
        void* userData;
    };

    float* output = nullptr;
    float weight = 1.0f;
    float total = 0.0f;
    float done = 0.0f;
    std::vector<Callback> callbacks;

    void Step();
    void ObjectLoaded(Object& object) const;
};

// The one owner of the link between objects in memory and objects stored in serialized files.
// Every location met (a file's object, a reference read from a file) gets one positive even
// instance id. Files are opened on demand from their path and objects loaded from them on the
// main thread on demand or in batches on the loading thread, whose objects wait in a table
// until the main thread integrates them.
//
// Locks, outermost first: the main mutex (files, entries, remapper, reading), the integration
// mutex (the thread-loaded table), the instance-id map's mutex; the stream-set mutex is
// innermost. All three are recursive. The main thread only try-locks the integration mutex.
class PersistentManager
{
public:
    static constexpr std::uint64_t kCacheBlockSize = 7168;
    static constexpr std::uint32_t kBuiltinResourcesOption = 0x1000000;
    static constexpr std::uint32_t kAssetBundleStreamOption = 256;

    virtual ~PersistentManager();

    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // --- Paths and file indexes (index lookups need the main mutex held by the caller) ---
    virtual std::int32_t InsertPathName(const FileIdentifier& identifier, bool create);
    // Case-insensitive (ASCII letters) lookup; with create a new path gets the next index.
    virtual std::int32_t PathNameToIndex(const std::string& path, bool create) = 0;
    // The path as first given; the index must be valid.
    virtual std::string IndexToPathName(std::int32_t index) const = 0;
    virtual FileIdentifier IndexToFileIdentifier(std::int32_t index) const = 0;
    virtual std::size_t PathCount() const = 0;

    // The same under the main mutex, for callers outside the manager.
    std::int32_t InsertFileIndex(const char* path);
    // Appends path as the next external reference of the file (m_FileID n for the n-th call);
    // false for an unknown file index.
    bool AddExternalReference(std::int32_t fileIndex, const char* referencedPath);
    // The files a file references, for local file ids 1, 2, ... in order.
    std::vector<FileIdentifier> ExternalReferencesOfFile(std::int32_t fileIndex) const;
    // The path of a file index, empty when unknown.
    std::string PathOfFile(std::int32_t fileIndex) const;

    void Lock();
    void Unlock();
    // Takes the integration mutex without waiting; AdoptThreadLoadedObject releases it.
    bool TryIntegrationLock();

    // --- Instance ids and file references ---
    // The file whose object is being read on the calling thread; -1 for none.
    void SetActiveFileIndex(std::int32_t fileIndex);
    std::int32_t ActiveFileIndex() const;
    // The file being written on the calling thread (references are written relative to it);
    // -1 for none, and then references write as null.
    void SetWrittenFileIndex(std::int32_t fileIndex);
    std::int32_t WrittenFileIndex() const;

    std::int32_t PathAndLocalIdToInstanceId(const std::string& path, std::int64_t localIdentifier);
    std::int32_t InstanceIdOfFileObject(const char* path, std::int64_t localIdentifier);
    // Relative to the active file.
    std::int32_t FileRefToInstanceId(const FileRef& reference);
    std::int32_t FileRefToInstanceIdInFile(std::int32_t fileIndex, const FileRef& reference);
    // Relative to the written file; {0, 0} when the id has no location or nothing is written.
    FileRef InstanceIdToFileRef(std::int32_t instanceId);
    ObjectLocation InstanceIdToLocation(std::int32_t instanceId) const;

    const TypeRecord* TypeRecordForInstanceId(std::int32_t instanceId);
    const TypeRecord* TypeRecordForPathAndLocalId(const std::string& path,
                                                  std::int64_t localIdentifier);
    // One element per id, null (and {-1, 0}) for ids without a location.
    void TypeRecordsForInstanceIds(const std::vector<std::int32_t>& instanceIds,
                                   std::vector<const TypeRecord*>& types,
                                   std::vector<ObjectLocation>* locations = nullptr);
    bool IsObjectAvailableOnDisk(std::int32_t instanceId);
    bool IsLoadableLocation(std::int32_t instanceId) { return IsObjectAvailableOnDisk(instanceId); }
    // True when the local identifier was recorded as destroyed in the file.
    bool IsDestroyedInFile(std::int32_t fileIndex, std::int64_t localIdentifier) const;

    void MakeObjectUnpersistent(std::int32_t instanceId, int mode);
    // Forgets every id of the file's objects (loaded objects keep their ids); false for an
    // unknown path.
    bool ForgetFileInstanceIds(const std::string& path);
    // The ids of the file's mapped locations whose objects are loaded.
    void CollectLoadedInstanceIds(const std::string& path, std::set<std::int32_t>& out);

    // --- Serialized file streams ---
    // The index's entry, opening its file when not open (the caller holds the main mutex).
    StreamEntry& StreamEntryForIndex(std::int32_t index);
    std::string RemapPath(const std::string& path) const;
    // An empty on-disk path removes the remap; an existing remap is kept.
    void SetPathRemap(const std::string& path, const std::string& onDiskPath);
    // Opens a file at another location (an asset bundle's member) under path; it stays open
    // until UnloadStream.
    bool LoadExternalStream(const std::string& path, const std::string& onDiskPath,
                            std::uint32_t options, std::uint32_t offset = 0,
                            std::int64_t size = -1);
    void UnloadStream(const std::string& path, bool freeDestroyedList);
    bool IsStreamLoaded(const std::string& path);
    // Opens the file of the path when needed; null when it cannot be opened.
    SerializedFile* SerializedFileForPath(const std::string& path);
    SerializedFile* FindSerializedFile(const std::string& path)
    {
        return SerializedFileForPath(path);
    }
    // True when the path's file is open; never opens anything.
    bool IsFileLoaded(const std::string& path);
    SerializedFile* SerializedFileForLocation(std::int32_t fileIndex, std::int64_t localIdentifier);
    // Closes every file opened on demand that holds no destroyed-object record; returns the
    // number closed.
    int UnloadUnusedSerializedFiles();
    int UnloadUnusedFiles() { return UnloadUnusedSerializedFiles(); }
    // A scene load keeps its files open when the manager needs them: streams loaded
    // explicitly and files with destroyed objects.
    bool IsFileKept(const std::string& path);
    void UnloadFile(const std::string& path, bool freeDestroyedList)
    {
        UnloadStream(path, freeDestroyedList);
    }
    // Why the file cannot be loaded: empty when it opens, else the newer-format text or the
    // unknown-error text (a missing file included).
    std::string LoadErrorMessage(const std::string& path);
    std::string LoadErrorText(const char* path) { return LoadErrorMessage(path ? path : ""); }
    // The file's loadable local identifiers in table order, destroyed ones left out.
    void CollectObjectIdsInFile(const std::string& path, std::vector<std::int64_t>& out);
    void CollectObjectIdsAndTypesInFile(const std::string& path, std::vector<std::int64_t>& ids,
                                        std::vector<const TypeRecord*>& types);
    void ListFileObjects(const std::string& path, std::vector<std::int64_t>& ids,
                         std::vector<const TypeRecord*>& types)
    {
        CollectObjectIdsAndTypesInFile(path, ids, types);
    }

    // --- Loading on the main thread ---
    // The object already in the instance-id map, else one the loading thread finished, else
    // read now with everything it references.
    Object* LoadObjectOnDemand(std::int32_t instanceId);
    // The object when it is loaded or being read, else read now.
    Object* ReadAndActivateObject(std::int32_t instanceId);
    bool ReloadFromDisk(Object& object);
    // Loads and activates every object of the file; true on failure.
    bool LoadFileCompletely(const std::string& path);
    // The same as an error code: 0 on success.
    int LoadFile(const std::string& path) { return LoadFileCompletely(path) ? 1 : 0; }
    // The caller holds the integration mutex (TryIntegrationLock); it is released here. A
    // completed entry enters the instance-id map and is activated; otherwise null.
    Object* AdoptThreadLoadedObject(std::int32_t instanceId);
    // Integrates every thread-loaded object, activated bucket by bucket.
    void IntegrateAllThreadLoaded();

    // --- Loading on the loading thread ---
    void LoadObjectsThreaded(const std::int32_t* instanceIds, std::size_t count,
                             LoadingProgress* progress, bool sort);
    // count -1: every object of the file (ids and identifiers ignored). With preallocate the
    // file's objects get ids from a reserved range and are not persistent. True on failure.
    bool LoadFileCompletelyThreaded(const std::string& path, const std::int64_t* localIdentifiers,
                                    std::int32_t* instanceIds, int count, bool preallocate,
                                    LoadingProgress* progress);
    // Every object of the file, or the listed ones; the ids come back in outIds.
    bool LoadFileThreaded(const std::string& path,
                          const std::vector<std::int64_t>* localIdentifiers,
                          std::vector<std::int32_t>& outIds, bool preallocate,
                          LoadingProgress* progress);
    // A reference read on the loading thread: the object if known, else produced unread and
    // queued for LoadRemainingQueued. The caller holds the main mutex.
    Object* LoadObjectThreaded(std::int32_t instanceId);
    void LoadRemainingQueued();
    void FlushThreadLoadedObjects();

    Object* FindThreadLoadedObject(std::int32_t instanceId);
    Object* FindCompletedThreadLoadedObject(std::int32_t instanceId);
    Object* FindFinishedObject(std::int32_t instanceId)
    {
        return FindCompletedThreadLoadedObject(instanceId);
    }
    // The ids of every waiting object, in activation-bucket order; they stay in the table.
    void CollectIntegrationList(std::vector<std::int32_t>& out);
    void QueueThreadLoadedObjects(std::vector<std::int32_t>& out) { CollectIntegrationList(out); }
    // Takes the listed objects out of the table into the queue.
    void MoveToActivationQueue(const std::int32_t* instanceIds, std::size_t count,
                               ActivationQueue& queue);
    void MoveThreadLoadedToAwakeQueue(const std::int32_t* instanceIds, std::size_t count,
                                      ActivationQueue& queue)
    {
        MoveToActivationQueue(instanceIds, count, queue);
    }
    std::size_t ThreadLoadedCount();

protected:
    PersistentManager();
    // Appends the stream entry and file tables of a new index.
    void AppendFileSlots();

private:
    void RegisterExternalReferences(StreamEntry& entry, std::int32_t index);
    void ReleaseFile(std::int32_t index);
    bool IsValidIndex(std::int32_t index) const;

    Object* LoadObjectFromEntry(std::int32_t instanceId, const ObjectLocation& location,
                                SerializedFile* file, bool persistent);
    ThreadLoadedEntry* FindOrProduceEntry(SerializedFile& file, const ObjectLocation& location,
                                          std::int32_t instanceId, bool markStarted);
    Object* ProduceObjectForLoad(SerializedFile& file, std::int32_t fileIndex,
                                 std::int64_t localIdentifier, std::int32_t instanceId);
    // Gives a script behaviour produced for loading its script id and instance (the script
    // object is looked up among the thread-loaded objects, then in the instance-id map).
    void SetUpScriptForLoad(Object& behaviour, std::int32_t fileIndex, const struct LocalObjectIdentifier& script);
    // Runs the object's loading-thread preparation and marks its entry completed.
    void MarkLoadCompleted(std::int32_t instanceId, Object& object);
    // Id 0: every unread entry whose id lost its location.
    void DropUnreadEntries(std::int32_t instanceId);
    void FilterAlreadyLoaded(std::int32_t* instanceIds, std::size_t count);
    void ResolveLoadRequests(std::vector<LoadRequest>& requests, bool sort);

    // Deques: opening a file adds indexes for its references while its entry is in use.
    std::deque<StreamEntry> m_Streams;
    std::deque<FileTable> m_GlobalToLocal; // per file: (global index, local file id), by global
    std::deque<FileTable> m_LocalToGlobal; // per file: (local file id, global index), by local
    std::unique_ptr<InstanceIdRemapper> m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemaps;
    std::set<std::string> m_StreamPaths;
    mutable EngineMutex m_Mutex;
    EngineMutex m_IntegrationMutex;
    EngineMutex m_StreamSetMutex;
    std::unique_ptr<ThreadLoadedTable> m_ThreadLoaded;
};

// The manager of this player: files are identified by their path names.
class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager() = default;

    std::int32_t PathNameToIndex(const std::string& path, bool create) override;
    std::string IndexToPathName(std::int32_t index) const override;
    FileIdentifier IndexToFileIdentifier(std::int32_t index) const override;
    std::size_t PathCount() const override { return m_Paths.size(); }

private:
    std::vector<std::string> m_Paths;
    std::map<std::string, std::int32_t> m_PathIndex; // ASCII lower case -> index
};

void CreatePersistentManager();
void DestroyPersistentManager();
// Null before creation and after destruction.
PersistentManager* PersistentManagerInstance();
// The process-wide manager, created on first use.
PersistentManager& GetPersistentManager();
