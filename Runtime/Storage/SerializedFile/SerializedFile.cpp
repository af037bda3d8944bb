#include "Runtime/Storage/SerializedFile/SerializedFile.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReadPlan.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReader.h"
#include "Runtime/Storage/Cache/CacheReaderBase.h"
#include "Runtime/Storage/Cache/FileCacherRead.h"
#include "Runtime/Storage/Serialization/ResourceImage.h"
#include "Runtime/Storage/SerializedFile/MetadataCursor.h"
#include "Runtime/Storage/SerializedFile/TypeRecordForSerializedId.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr std::int32_t kQuenixBehaviourClassId = 114;
constexpr std::int32_t kTerrainClassId = 218;
constexpr std::int64_t kBuiltinTerrainScriptLocalId = 12000;
constexpr const char* kBuiltinResourcesPath = "library/velta default resources";
constexpr std::uint64_t kMaximumFileSize = 0xFFFFFFFFull;
// The smallest stored type entry and object entry, to refuse impossible counts early.
constexpr std::size_t kMinimumTypeEntrySize = 4;
constexpr std::size_t kMinimumObjectEntrySize = 16;
constexpr std::size_t kMinimumScriptTypeEntrySize = 8;
constexpr std::size_t kMinimumExternalEntrySize = 1;

std::uint32_t ReadBigEndian32(const std::uint8_t* bytes)
{
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) |
           (std::uint32_t(bytes[2]) << 8) | std::uint32_t(bytes[3]);
}

bool CountFits(std::int32_t count, std::size_t minimumEntrySize, const MetadataCursor& cursor)
{
    return count >= 0 && static_cast<std::size_t>(count) <= cursor.Remaining() / minimumEntrySize;
}

std::int32_t MapRenamedClassId(std::int32_t classId)
{
    if (classId < 0)
        return -1;
    switch (classId)
    {
    case 241:
        return 240;
    case 243:
        return 273;
    case 245:
        return 272;
    case 1011:
    case 1012:
        return 319;
    case 1046:
    case 1052:
    case 1053:
    case 1054:
        return 1055;
    default:
        return classId;
    }
}

SerializedHash128 ReadHash(MetadataCursor& cursor)
{
    SerializedHash128 hash;
    for (std::uint32_t& word : hash.words)
        word = cursor.Read<std::uint32_t>();
    return hash;
}
} // namespace

std::int32_t SerializedType::ClassId() const
{
    return typeRecord != nullptr ? typeRecord->persistentTypeId : -1;
}

SerializedFile::SerializedFile() : SerializedFile(kMemSerialization) {}

SerializedFile::SerializedFile(MemLabelIdentifier label)
    : m_Label(label), m_ObjectLabel(kMemBaseObject)
{
}

SerializedFile::~SerializedFile()
{
    for (ResourceImage*& image : m_ResourceImages.m_Images)
    {
        delete image;
        image = nullptr;
    }
}

void SerializedFile::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

int SerializedFile::InitializeRead(const char* path, ResourceImageGroup resourceImages,
                                   std::uint64_t cacheBlockSize, std::uint32_t options,
                                   std::uint32_t readOffset, std::int64_t readEnd)
{
    auto cacher = std::make_unique<FileCacherRead>(basic_string(path), cacheBlockSize);
    const std::uint64_t size = cacher->FileSize();
    if (size > kMaximumFileSize)
    {
        m_Cacher = std::move(cacher);
        m_ResourceImages = resourceImages;
        ErrorString(FormatString(
            "Serialized file size of %s (%llu bytes) exceeds maximum. File name: %s.  Serialized "
            "files over %s (%llu bytes) cannot be loaded by the player.  Some likely ways to "
            "reduce this are utilizing asset bundles, re-balancing asset locations, or limiting "
            "their serialized size e.g. limiting the maximum texture sizes.",
            FormatBytes(static_cast<std::int64_t>(size)).c_str(),
            static_cast<unsigned long long>(size), path,
            FormatBytes(static_cast<std::int64_t>(kMaximumFileSize)).c_str(),
            static_cast<unsigned long long>(kMaximumFileSize)));
        return kSerializedFileTooLarge;
    }
    return InitializeRead(std::move(cacher), resourceImages, options, readOffset, readEnd);
}

int SerializedFile::InitializeRead(std::unique_ptr<CacheReaderBase> cacher,
                                   ResourceImageGroup resourceImages, std::uint32_t options,
                                   std::uint32_t readOffset, std::int64_t readEnd)
{
    m_Cacher = std::move(cacher);
    m_ReadOffset = readOffset;
    const std::uint64_t size = m_Cacher->FileSize();
    // A region said to run past the data would read outside it; the data's end bounds it.
    m_ReadEnd =
        readEnd < 0 ? size : std::min<std::uint64_t>(static_cast<std::uint64_t>(readEnd), size);
    m_ResourceImages = resourceImages;
    m_Options = options | kSerializedFileReadOption;
    m_Endianness = (m_Options & kSerializedFileBigEndianOption) != 0 ? 1 : 0;
    return ReadHeader();
}

// The header of format version 9 and later: sizes that fit the file and the region it is read
// from, with the metadata block inside the file.
bool SerializedFile::HasCurrentHeaderLayout(const SerializedFileHeader& header) const
{
    const std::uint64_t fileEnd = std::uint64_t(m_ReadOffset) + header.fileSize;
    return header.dataOffset <= header.fileSize && fileEnd <= m_ReadEnd && header.fileSize != 0 &&
           header.fileSize != 0xFFFFFFFFu &&
           std::uint64_t(kSerializedFileHeaderSize) + header.metadataSize <= header.fileSize &&
           header.endianness <= 1;
}

int SerializedFile::ReadHeader()
{
    if (m_ReadEnd < std::uint64_t(m_ReadOffset) + kSerializedFileHeaderSize)
        return kSerializedFileInvalid;
    std::uint8_t bytes[kSerializedFileHeaderSize];
    m_Cacher->DirectRead(bytes, m_ReadOffset, sizeof(bytes));
    SerializedFileHeader header;
    header.metadataSize = ReadBigEndian32(bytes);
    header.fileSize = ReadBigEndian32(bytes + 4);
    header.formatVersion = ReadBigEndian32(bytes + 8);
    header.dataOffset = ReadBigEndian32(bytes + 12);
    header.endianness = bytes[16];

    if (header.metadataSize == 0xFFFFFFFFu || header.formatVersion == 1)
        return kSerializedFileInvalid;
    // A newer format is only claimed for a header laid out as the current ones are: random
    // bytes give a large version too, and would otherwise read as a file from the future.
    if (header.formatVersion > kSerializedFileNewestVersion)
        return HasCurrentHeaderLayout(header) ? kSerializedFileNewerFormat : kSerializedFileInvalid;
    m_FormatVersion = header.formatVersion;

    const std::uint64_t fileEnd = std::uint64_t(m_ReadOffset) + header.fileSize;
    std::uint64_t metadataStart = 0;
    std::uint64_t metadataSize = 0;
    std::uint32_t dataEnd = 0;
    std::uint32_t dataOffset = 0;
    if (header.formatVersion >= 9)
    {
        if (!HasCurrentHeaderLayout(header))
            return kSerializedFileInvalid;
        m_Endianness = header.endianness;
        metadataStart = std::uint64_t(m_ReadOffset) + kSerializedFileHeaderSize;
        metadataSize = header.metadataSize;
        dataOffset = header.dataOffset;
        dataEnd = header.fileSize;
    }
    else
    {
        if (header.metadataSize == 0 || header.metadataSize > header.fileSize ||
            fileEnd > m_ReadEnd)
            return kSerializedFileInvalid;
        const std::uint64_t regionStart = fileEnd - header.metadataSize;
        m_Cacher->DirectRead(&m_Endianness, regionStart, 1);
        metadataStart = regionStart + 1;
        metadataSize = header.metadataSize - 1;
        dataEnd = header.fileSize - header.metadataSize;
    }
    if (m_Endianness > 1)
        return kSerializedFileInvalid;

    std::vector<std::uint8_t> block(static_cast<std::size_t>(metadataSize));
    if (!block.empty())
        m_Cacher->DirectRead(block.data(), metadataStart, metadataSize);
    if (!ReadMetadata(block.data(), block.size(), dataOffset, dataEnd))
        return kSerializedFileInvalid;
    ResolveObjectTypes();
    return kSerializedFileLoaded;
}

bool SerializedFile::ReadMetadata(const std::uint8_t* block, std::size_t size,
                                  std::uint32_t dataOffset, std::uint32_t dataEnd)
{
    MetadataCursor cursor(block, block + size, m_Endianness == 1);
    const std::uint32_t version = m_FormatVersion;
    if (version >= 7)
    {
        const char* engineVersion = cursor.ReadText();
        if (engineVersion == nullptr)
            return false;
        m_EngineVersion = engineVersion;
    }
    if (version >= 8)
    {
        m_TargetPlatform = cursor.Read<std::int32_t>();
        if (cursor.Failed())
            return false;
        if (m_TargetPlatform != kSerializedFileTargetPlatform)
        {
            ErrorString(FormatString(
                "The file can not be loaded because it was created for another build target "
                "that is not compatible with this platform.\nPlease make sure to build "
                "AssetBundles using the build target platform that it is used by.\nFile's Build "
                "target is: %d\n",
                m_TargetPlatform));
            return false;
        }
    }
    m_HasTypeTrees = 1;
    if (version >= 13)
        m_HasTypeTrees = cursor.Read<std::uint8_t>();

    const std::int32_t typeCount = cursor.Read<std::int32_t>();
    if (!CountFits(typeCount, kMinimumTypeEntrySize, cursor))
        return false;
    std::vector<std::int32_t> rawClassIds;
    m_Types.reserve(static_cast<std::size_t>(typeCount));
    for (std::int32_t i = 0; i < typeCount; ++i)
        if (!ReadTypeEntry(cursor, rawClassIds))
            return false;

    if (version >= 7 && version <= 13)
        cursor.Skip(4);
    if (!ReadObjectEntries(cursor, dataOffset, dataEnd, rawClassIds))
        return false;

    if (!m_Objects.empty() && m_HasTypeTrees == 0 &&
        (m_Options & kSerializedFileBuiltinResourcesOption) == 0 && !EngineVersionAccepted())
    {
        ErrorString(FormatString("Invalid serialized file version. File: \"%s\". Expected version: "
                                 "%s. Actual version: %s.",
                                 m_Cacher->PathName().c_str(), GetEngineVersionText(),
                                 m_EngineVersion.c_str()));
        return false;
    }

    if (version >= 11 && !ReadScriptTypes(cursor))
        return false;
    if (!ReadExternals(cursor))
        return false;
    if (version >= 5 && cursor.ReadText() == nullptr)
        return false;
    return cursor.AtEnd();
}

bool SerializedFile::ReadTypeEntry(MetadataCursor& cursor, std::vector<std::int32_t>& rawClassIds)
{
    const std::uint32_t version = m_FormatVersion;
    SerializedType type;
    std::int32_t classId = cursor.Read<std::int32_t>();
    rawClassIds.push_back(classId);
    if (version <= 15)
    {
        if (classId < 0)
            classId = -1;
    }
    else
    {
        type.isStrippedType = cursor.Read<std::uint8_t>();
    }
    type.typeRecord = TypeRecordForSerializedId(classId);
    if (version >= 17)
        type.scriptTypeIndex = cursor.Read<std::int16_t>();
    if (version >= 13)
    {
        // A class id with no engine class behind it cannot be told from the record alone.
        const bool scriptedOrNone = classId == -1 || classId == kQuenixBehaviourClassId;
        if (scriptedOrNone)
            type.scriptId = ReadHash(cursor);
        type.oldTypeHash = ReadHash(cursor);
    }
    if (cursor.Failed())
        return false;
    if (m_HasTypeTrees != 0)
    {
        auto tree = std::make_unique<TypeTree>(kMemTypeTree);
        if (!ReadTypeTree(*tree, cursor.Position(), cursor.End(), static_cast<int>(version),
                          cursor.Swaps(), m_Cacher->PathName().c_str()))
            return false;
        type.typeTree = std::move(tree);
    }
    m_Types.push_back(std::move(type));
    return true;
}

bool SerializedFile::ReadObjectEntries(MetadataCursor& cursor, std::uint32_t dataOffset,
                                       std::uint32_t dataEnd,
                                       const std::vector<std::int32_t>& rawClassIds)
{
    const std::uint32_t version = m_FormatVersion;
    const std::int32_t objectCount = cursor.Read<std::int32_t>();
    if (!CountFits(objectCount, kMinimumObjectEntrySize, cursor))
        return false;
    m_Objects.reserve(static_cast<std::size_t>(objectCount));
    // Whether an object has given the type entry its stripped flag and script type yet.
    std::vector<std::uint8_t> typeSet(m_Types.size(), version >= 17 ? 1 : 0);

    for (std::int32_t i = 0; i < objectCount; ++i)
    {
        SerializedObjectEntry entry;
        if (version >= 14)
        {
            cursor.Align4();
            entry.localIdentifierInFile = cursor.Read<std::int64_t>();
        }
        else
        {
            entry.localIdentifierInFile = cursor.Read<std::int32_t>();
        }
        entry.byteStart = cursor.Read<std::uint32_t>();
        entry.byteSize = cursor.Read<std::uint32_t>();
        const std::uint32_t typeId = cursor.Read<std::uint32_t>();
        std::int16_t classId = -1;
        if (version <= 15)
            classId = cursor.Read<std::int16_t>();
        if (version <= 10)
            cursor.Skip(2);
        std::int16_t scriptTypeIndex = -1;
        if (version >= 11 && version <= 16)
            scriptTypeIndex = cursor.Read<std::int16_t>();
        std::uint8_t stripped = 0;
        if (version == 15 || version == 16)
            stripped = cursor.Read<std::uint8_t>();
        if (cursor.Failed())
            return false;

        if (version <= 15)
        {
            // The last type entry stored with that raw class id is the one selected.
            const auto key = static_cast<std::int32_t>(typeId);
            const auto found = std::find(rawClassIds.rbegin(), rawClassIds.rend(), key);
            if (found == rawClassIds.rend())
                return false;
            entry.typeIndex = static_cast<std::uint32_t>(rawClassIds.rend() - found - 1);
        }
        else
        {
            if (typeId >= m_Types.size())
                return false;
            entry.typeIndex = typeId;
        }

        const std::uint64_t start = std::uint64_t(entry.byteStart) + dataOffset;
        if (start + entry.byteSize > dataEnd)
            return false;
        entry.byteStart = static_cast<std::uint32_t>(start);
        // Lookups are binary searches: a table out of order (or with a repeated id) would
        // answer for other objects than the ones it lists.
        if (!m_Objects.empty() &&
            entry.localIdentifierInFile <= m_Objects.back().localIdentifierInFile)
            return false;
        if (!BindObjectToType(entry, classId, stripped, scriptTypeIndex, typeSet))
            return false;
        m_Objects.push_back(entry);
    }
    return true;
}

bool SerializedFile::BindObjectToType(SerializedObjectEntry& entry, std::int16_t classId,
                                      std::uint8_t stripped, std::int16_t scriptTypeIndex,
                                      std::vector<std::uint8_t>& typeSet)
{
    const std::uint32_t version = m_FormatVersion;
    auto index = static_cast<std::int32_t>(entry.typeIndex);
    if (version <= 15)
    {
        SerializedType& type = m_Types[static_cast<std::size_t>(index)];
        if (type.typeRecord == nullptr && classId != -1)
        {
            type.typeRecord = TypeRecordForSerializedId(classId);
            type.layoutCheckWanted = 0;
        }
        else if (type.ClassId() != classId)
        {
            index = FindOrAddType(classId, stripped != 0, scriptTypeIndex, index);
            m_Types[static_cast<std::size_t>(index)].layoutCheckWanted = 0;
        }
    }
    if (version <= 10 &&
        m_Types[static_cast<std::size_t>(index)].ClassId() == kQuenixBehaviourClassId)
    {
        const TypeTree* tree = m_Types[static_cast<std::size_t>(index)].typeTree.get();
        LocalObjectIdentifier reference;
        if (tree == nullptr || !ExtractScriptReference(*tree, entry.byteStart, reference))
        {
            ErrorString("Script extraction failure");
            return false;
        }
        scriptTypeIndex = ScriptTypeIndexFor(reference);
    }
    if (version <= 16)
    {
        typeSet.resize(m_Types.size(), 1);
        SerializedType& type = m_Types[static_cast<std::size_t>(index)];
        if (typeSet[static_cast<std::size_t>(index)] == 0)
        {
            type.isStrippedType = stripped;
            type.scriptTypeIndex = scriptTypeIndex;
            typeSet[static_cast<std::size_t>(index)] = 1;
        }
        else if ((type.isStrippedType != 0) != (stripped != 0))
        {
            ErrorString(FormatString("Invalid serialized file. File: \"%s\"",
                                     m_Cacher->PathName().c_str()));
            return false;
        }
        else if (type.scriptTypeIndex != scriptTypeIndex)
        {
            index = FindOrAddType(type.ClassId(), type.isStrippedType != 0, scriptTypeIndex, index);
            typeSet.resize(m_Types.size(), 1);
        }
    }
    entry.typeIndex = static_cast<std::uint32_t>(index);
    return true;
}

bool SerializedFile::ReadScriptTypes(MetadataCursor& cursor)
{
    const std::int32_t count = cursor.Read<std::int32_t>();
    if (!CountFits(count, kMinimumScriptTypeEntrySize, cursor))
        return false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        LocalObjectIdentifier identifier;
        identifier.fileIndex = cursor.Read<std::int32_t>();
        if (m_FormatVersion >= 14)
        {
            cursor.Align4();
            identifier.localIdentifierInFile = cursor.Read<std::int64_t>();
        }
        else
        {
            identifier.localIdentifierInFile = cursor.Read<std::int32_t>();
        }
        if (cursor.Failed())
            return false;
        m_ScriptTypes.push_back(identifier);
    }
    return true;
}

bool SerializedFile::ReadExternals(MetadataCursor& cursor)
{
    const std::int32_t count = cursor.Read<std::int32_t>();
    if (!CountFits(count, kMinimumExternalEntrySize, cursor))
        return false;
    for (std::int32_t i = 0; i < count; ++i)
    {
        ExternalReference reference;
        if (m_FormatVersion >= 6 && cursor.ReadText() == nullptr)
            return false;
        if (m_FormatVersion >= 5)
        {
            reference.guid = ReadHash(cursor);
            reference.type = cursor.Read<std::int32_t>();
        }
        const char* path = cursor.ReadText();
        if (path == nullptr)
            return false;
        reference.pathName = path;
        m_Externals.push_back(std::move(reference));
    }
    return true;
}

bool SerializedFile::EngineVersionAccepted() const
{
    const std::size_t lineFeed = m_EngineVersion.find('\n');
    if (lineFeed != std::string::npos)
        return m_EngineVersion.compare(lineFeed + 1, std::string::npos, "2") == 0;
    return m_EngineVersion == GetEngineVersionText();
}

bool SerializedFile::ExtractScriptReference(const TypeTree& tree, std::uint64_t objectPosition,
                                            LocalObjectIdentifier& reference)
{
    std::uint64_t offset = 0;
    TypeTreeIterator child = tree.Root().FirstChild();
    for (; !child.IsNull(); child = child.Next())
    {
        const TypeTreeNode& node = child.Node();
        if (node.m_ByteSize == -1)
            return false;
        if (std::strcmp(child.Name(), "m_Script") == 0)
            break;
        offset += static_cast<std::uint32_t>(node.m_ByteSize);
        if (node.AlignsAfter())
            offset = (offset + 3) & ~std::uint64_t(3);
    }
    if (child.IsNull())
        return false;
    const std::uint64_t position = objectPosition + offset + m_ReadOffset;
    if (position + 8 > m_ReadEnd)
        return false;
    std::int32_t words[2];
    m_Cacher->DirectRead(words, position, sizeof(words));
    if (m_Endianness == 1)
    {
        SwapEndianBytes(words[0]);
        SwapEndianBytes(words[1]);
    }
    reference.fileIndex = words[0];
    reference.localIdentifierInFile = words[1];
    return true;
}

std::int16_t SerializedFile::ScriptTypeIndexFor(const LocalObjectIdentifier& reference)
{
    const auto found = std::find(m_ScriptTypes.begin(), m_ScriptTypes.end(), reference);
    if (found != m_ScriptTypes.end())
        return static_cast<std::int16_t>(found - m_ScriptTypes.begin());
    m_ScriptTypes.push_back(reference);
    return static_cast<std::int16_t>(m_ScriptTypes.size() - 1);
}

std::int32_t SerializedFile::FindOrAddType(std::int32_t classId, bool stripped,
                                           std::int16_t scriptTypeIndex, std::int32_t sourceIndex)
{
    for (std::size_t i = 0; i < m_Types.size(); ++i)
    {
        const SerializedType& type = m_Types[i];
        if (type.ClassId() != classId || (type.isStrippedType != 0) != stripped ||
            type.scriptTypeIndex != scriptTypeIndex)
            continue;
        if (sourceIndex < 0 || m_Types[static_cast<std::size_t>(sourceIndex)].ClassId() == classId)
            return static_cast<std::int32_t>(i);
    }
    SerializedType added;
    added.typeRecord = TypeRecordForSerializedId(classId);
    added.isStrippedType = stripped ? 1 : 0;
    added.scriptTypeIndex = scriptTypeIndex;
    if (sourceIndex >= 0)
    {
        const SerializedType& source = m_Types[static_cast<std::size_t>(sourceIndex)];
        if (!source.oldTypeHash.IsZero())
        {
            if (source.typeTree)
                added.typeTree = std::make_unique<TypeTree>(*source.typeTree);
            added.oldTypeHash = source.oldTypeHash;
        }
    }
    m_Types.push_back(std::move(added));
    return static_cast<std::int32_t>(m_Types.size() - 1);
}

bool SerializedFile::IsBuiltinResourcesExternal(std::int32_t externalIndex) const
{
    if (externalIndex < 0 || static_cast<std::size_t>(externalIndex) >= m_Externals.size())
        return false;
    const ExternalReference& external = m_Externals[static_cast<std::size_t>(externalIndex)];
    SerializedHash128 builtinGuid;
    builtinGuid.words[2] = 14;
    return external.pathName == kBuiltinResourcesPath || external.guid == builtinGuid;
}

void SerializedFile::ResolveObjectTypes()
{
    for (SerializedObjectEntry& entry : m_Objects)
    {
        const auto index = static_cast<std::int32_t>(entry.typeIndex);
        const SerializedType& type = m_Types[entry.typeIndex];
        const bool stripped = type.isStrippedType != 0;
        if (type.ClassId() == kQuenixBehaviourClassId)
        {
            if (type.scriptTypeIndex < 0 ||
                static_cast<std::size_t>(type.scriptTypeIndex) >= m_ScriptTypes.size())
                continue;
            const LocalObjectIdentifier& script = m_ScriptTypes[type.scriptTypeIndex];
            if (script.fileIndex >= 1 &&
                script.localIdentifierInFile == kBuiltinTerrainScriptLocalId &&
                IsBuiltinResourcesExternal(script.fileIndex - 1))
                entry.typeIndex =
                    static_cast<std::uint32_t>(FindOrAddType(kTerrainClassId, stripped, -1, index));
            continue;
        }
        const std::int32_t mapped = MapRenamedClassId(type.ClassId());
        if (mapped != type.ClassId())
            entry.typeIndex =
                static_cast<std::uint32_t>(FindOrAddType(mapped, stripped, -1, index));
    }
}

const SerializedObjectEntry* SerializedFile::FindEntry(std::int64_t localId) const
{
    // Loads walk a file front to back and ask for the same object several times in a row: the
    // last entry found and the one after it are tried before the search.
    const std::size_t hint = m_LastFoundEntry.load(std::memory_order_relaxed);
    for (std::size_t i = hint; i < m_Objects.size() && i <= hint + 1; ++i)
        if (m_Objects[i].localIdentifierInFile == localId)
        {
            m_LastFoundEntry.store(i, std::memory_order_relaxed);
            return &m_Objects[i];
        }
    const auto found = std::lower_bound(m_Objects.begin(), m_Objects.end(), localId,
                                        [](const SerializedObjectEntry& entry, std::int64_t id)
                                        { return entry.localIdentifierInFile < id; });
    if (found == m_Objects.end() || found->localIdentifierInFile != localId)
        return nullptr;
    m_LastFoundEntry.store(static_cast<std::size_t>(found - m_Objects.begin()),
                           std::memory_order_relaxed);
    return &*found;
}

bool SerializedFile::HasObject(std::int64_t localId) const
{
    return FindEntry(localId) != nullptr;
}

const TypeRecord* SerializedFile::ObjectTypeRecord(std::int64_t localId) const
{
    const SerializedObjectEntry* entry = FindEntry(localId);
    return entry != nullptr ? m_Types[entry->typeIndex].typeRecord : nullptr;
}

const TypeRecord* SerializedFile::ObjectTypeRecordUnchecked(std::int64_t localId) const
{
    return ObjectTypeRecord(localId);
}

bool SerializedFile::ObjectInfo(std::int64_t localId, const TypeRecord*& typeRecord,
                                LocalObjectIdentifier& scriptReference,
                                MemLabelIdentifier& label) const
{
    const SerializedObjectEntry* entry = FindEntry(localId);
    if (entry == nullptr)
        return false;
    const SerializedType& type = m_Types[entry->typeIndex];
    typeRecord = type.typeRecord;
    scriptReference = LocalObjectIdentifier{-1, 0};
    if (type.scriptTypeIndex >= 0 &&
        static_cast<std::size_t>(type.scriptTypeIndex) < m_ScriptTypes.size())
        scriptReference = m_ScriptTypes[type.scriptTypeIndex];
    label = m_ObjectLabel;
    return true;
}

std::int64_t SerializedFile::HighestLocalId() const
{
    return m_Objects.empty() ? 0 : m_Objects.back().localIdentifierInFile;
}

void SerializedFile::CollectLoadableObjectIds(std::vector<std::int64_t>& out) const
{
    for (const SerializedObjectEntry& entry : m_Objects)
    {
        const TypeRecord* record = m_Types[entry.typeIndex].typeRecord;
        if (record != nullptr && record->factory != nullptr)
            out.push_back(entry.localIdentifierInFile);
    }
}

void SerializedFile::AddExternalReference(const ExternalReference& reference)
{
    m_Externals.push_back(reference);
}
