#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Serialization/ResourceImageGroup.h"
#include "Runtime/Storage/SerializedFile/SerializedFileFormat.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CacheReaderBase;
class MetadataCursor;
class Object;
class TypeTree;
struct TypeRecord;

// One serialized file opened for reading: the header is checked, the metadata parsed into the
// type, object, script-type and external tables, and every stored type bound to a class of the
// running engine. Object bytes are read only when an object is asked for (ReadObject).
//
// Made with new; destroyed by the Release that drops the last reference.
class SerializedFile
{
public:
    static constexpr std::uint64_t kDefaultCacheBlockSize = 7168;

    // Labelled kMemSerialization.
    SerializedFile();
    explicit SerializedFile(MemLabelIdentifier label);

    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    // Opens the file at path; readEnd -1 means the end of the file. The resource images are
    // owned from here on (made with new). Returns a SerializedFileLoadResult.
    int InitializeRead(const char* path, ResourceImageGroup resourceImages,
                       std::uint64_t cacheBlockSize, std::uint32_t options,
                       std::uint32_t readOffset = 0, std::int64_t readEnd = -1);
    // The same over any cacher (a memory block, an archive member); the cacher is owned.
    int InitializeRead(std::unique_ptr<CacheReaderBase> cacher, ResourceImageGroup resourceImages,
                       std::uint32_t options, std::uint32_t readOffset = 0,
                       std::int64_t readEnd = -1);

    bool HasObject(std::int64_t localId) const;
    const TypeRecord* ObjectTypeRecord(std::int64_t localId) const;
    const TypeRecord* ObjectTypeRecordUnchecked(std::int64_t localId) const;
    bool ObjectInfo(std::int64_t localId, const TypeRecord*& typeRecord,
                    LocalObjectIdentifier& scriptReference, MemLabelIdentifier& label) const;
    std::int64_t HighestLocalId() const;
    // Local ids, in table order, of the objects whose class has a factory.
    void CollectLoadableObjectIds(std::vector<std::int64_t>& out) const;
    void AddExternalReference(const ExternalReference& reference);

    // Fills an already produced object from the file's bytes; an unknown local id leaves the
    // object untouched. readMode 1 marks a read made for the persistent manager.
    void ReadObject(std::int64_t localId, int readMode, bool persistent, const TypeTree** typeTree,
                    bool* loadedThroughTypeTree, Object& object);

    // Drops one reference; the last one destroys the file.
    void Release();
    void Retain() { m_ReferenceCount.fetch_add(1, std::memory_order_relaxed); }

    MemLabelIdentifier GetObjectLabel() const { return m_ObjectLabel; }
    void SetObjectLabel(MemLabelIdentifier label) { m_ObjectLabel = label; }
    bool HasTypeTrees() const { return m_HasTypeTrees != 0; }
    std::uint8_t GetEndianness() const { return m_Endianness; }
    std::uint32_t GetFormatVersion() const { return m_FormatVersion; }
    std::int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    std::uint32_t GetOptions() const { return m_Options; }
    const char* GetEngineVersion() const { return m_EngineVersion.c_str(); }
    // Opened explicitly from another location (an asset bundle): kept open while unused.
    bool IsExternallyLoaded() const { return m_ExternallyLoaded; }
    void SetExternallyLoaded(bool loaded) { m_ExternallyLoaded = loaded; }

    const std::vector<SerializedType>& Types() const { return m_Types; }
    const std::vector<SerializedObjectEntry>& Objects() const { return m_Objects; }
    const std::vector<LocalObjectIdentifier>& ScriptTypes() const { return m_ScriptTypes; }
    const std::deque<ExternalReference>& Externals() const { return m_Externals; }
    const ResourceImageGroup& ResourceImages() const { return m_ResourceImages; }

    // Shared with the type matching: the index of an entry of that class, stripped flag and
    // script type, appended when none fits.
    std::int32_t FindOrAddType(std::int32_t classId, bool stripped, std::int16_t scriptTypeIndex,
                               std::int32_t sourceIndex);

private:
    ~SerializedFile();

    int ReadHeader();
    bool HasCurrentHeaderLayout(const SerializedFileHeader& header) const;
    bool ReadMetadata(const std::uint8_t* block, std::size_t size, std::uint32_t dataOffset,
                      std::uint32_t dataEnd);
    bool ReadTypeEntry(MetadataCursor& cursor, std::vector<std::int32_t>& rawClassIds);
    bool ReadObjectEntries(MetadataCursor& cursor, std::uint32_t dataOffset, std::uint32_t dataEnd,
                           const std::vector<std::int32_t>& rawClassIds);
    bool BindObjectToType(SerializedObjectEntry& entry, std::int16_t classId, std::uint8_t stripped,
                          std::int16_t scriptTypeIndex, std::vector<std::uint8_t>& typeSet);
    bool ReadScriptTypes(MetadataCursor& cursor);
    bool ReadExternals(MetadataCursor& cursor);
    bool EngineVersionAccepted() const;
    bool ExtractScriptReference(const TypeTree& tree, std::uint64_t objectPosition,
                                LocalObjectIdentifier& reference);
    std::int16_t ScriptTypeIndexFor(const LocalObjectIdentifier& reference);
    void ResolveObjectTypes();
    bool IsBuiltinResourcesExternal(std::int32_t externalIndex) const;
    const SerializedObjectEntry* FindEntry(std::int64_t localId) const;
    void SetLayoutDiffers(SerializedType& type, Object& object);
    void BindStoredScript(const SerializedType& type, const SerializedObjectEntry& entry,
                          std::uint32_t flags, Object& object);

    MemLabelIdentifier m_Label;
    std::vector<SerializedType> m_Types;
    std::vector<SerializedObjectEntry> m_Objects;
    std::vector<LocalObjectIdentifier> m_ScriptTypes;
    std::deque<ExternalReference> m_Externals; // entries never move once added
    std::unique_ptr<CacheReaderBase> m_Cacher;
    std::uint32_t m_ReadOffset = 0;
    std::uint64_t m_ReadEnd = 0;
    std::uint8_t m_Endianness = 0;
    std::uint32_t m_Options = 0;
    std::uint8_t m_HasTypeTrees = 1;
    std::int32_t m_TargetPlatform = -2;
    std::uint32_t m_FormatVersion = 0;
    MemLabelIdentifier m_ObjectLabel;
    ResourceImageGroup m_ResourceImages;
    std::string m_EngineVersion;
    bool m_ExternallyLoaded = false;
    std::atomic<std::int32_t> m_ReferenceCount{1};
    mutable std::atomic<std::size_t> m_LastFoundEntry{0};
};
