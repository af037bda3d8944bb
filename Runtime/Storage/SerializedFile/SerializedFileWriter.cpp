#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/EngineVersion.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReadPlan.h"
#include "Runtime/Serialization/TypeTree/TypeTreeWriter.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "Runtime/Storage/PersistentManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr std::uint32_t kWrittenVersion = 17;
constexpr std::int32_t kQuenixBehaviourClassId = 114;

// Metadata and header are assembled in a byte array, little-endian.
class ByteSink
{
public:
    explicit ByteSink(dynamic_array<std::uint8_t>& bytes) : m_Bytes(bytes) {}
    template <class T>
    void Put(T value)
    {
        Append(&value, sizeof(T));
    }
    void PutBigEndian32(std::uint32_t value)
    {
        const std::uint8_t bytes[4] = {std::uint8_t(value >> 24), std::uint8_t(value >> 16),
                                       std::uint8_t(value >> 8), std::uint8_t(value)};
        Append(bytes, 4);
    }
    void PutText(const char* text) { Append(text, std::strlen(text) + 1); }
    void PadTo(std::size_t multiple)
    {
        while (m_Bytes.size() % multiple != 0)
            Put<std::uint8_t>(0);
    }
    void Append(const void* source, std::size_t count)
    {
        const std::size_t at = m_Bytes.size();
        m_Bytes.Resize(at + count);
        if (count != 0)
            std::memcpy(m_Bytes.data() + at, source, count);
    }

private:
    dynamic_array<std::uint8_t>& m_Bytes;
};

// A 128-bit FNV-1a style digest of the stored tree, as the type's layout hash.
SerializedHash128 LayoutHash(const dynamic_array<std::uint8_t>& treeBytes, std::int32_t classId)
{
    SerializedHash128 hash;
    for (int word = 0; word < 4; ++word)
    {
        std::uint32_t value = 0x811c9dc5u ^ static_cast<std::uint32_t>(word * 0x9E3779B9u) ^
                              static_cast<std::uint32_t>(classId);
        for (std::uint8_t byte : treeBytes)
            value = (value ^ byte) * 16777619u;
        hash.words[word] = value;
    }
    return hash;
}

struct WrittenType
{
    const TypeRecord* record;
    dynamic_array<std::uint8_t> tree{kMemTempAlloc};
};

void WriteObjectBytes(Object& object, dynamic_array<std::uint8_t>& bytes)
{
    MemoryCacheWriter writer(bytes);
    StreamWriteTransfer transfer(kTransferSerializedFileReferences);
    transfer.GetCachedWriter().InitWrite(writer);
    object.TransferWrite(transfer);
    transfer.GetCachedWriter().CompleteWriting();
}
} // namespace

SerializedFileWriter::SerializedFileWriter(std::int32_t persistentFileIndex)
    : m_FileIndex(persistentFileIndex)
{
}

bool SerializedFileWriter::AddObject(Object& object, BytesCompletion complete, void* user)
{
    const ObjectLocation location =
        GetPersistentManager().InstanceIdToLocation(object.GetInstanceID());
    if (location.serializedFileIndex != m_FileIndex)
        return false;
    m_Objects.push_back(PendingObject{location.localIdentifierInFile, &object, complete, user});
    return true;
}

void SerializedFileWriter::AddExternalReference(const ExternalReference& reference)
{
    m_Externals.push_back(reference);
}

void SerializedFileWriter::Write(dynamic_array<std::uint8_t>& output)
{
    std::sort(m_Objects.begin(), m_Objects.end(),
              [](const PendingObject& a, const PendingObject& b) { return a.localId < b.localId; });

    PersistentManager& manager = GetPersistentManager();
    const std::int32_t previousWrittenFile = manager.WrittenFileIndex();
    manager.SetWrittenFileIndex(m_FileIndex);

    std::vector<WrittenType> types;
    std::vector<std::uint32_t> typeOfObject;
    dynamic_array<std::uint8_t> data(kMemTempAlloc);
    std::vector<std::uint32_t> starts;
    std::vector<std::uint32_t> sizes;
    for (const PendingObject& pending : m_Objects)
    {
        const TypeRecord* record = pending.object->GetTypeRecord();
        // Objects of one class share a type unless their trees differ: behaviours of different
        // scripts store different script fields.
        dynamic_array<std::uint8_t> tree(kMemTempAlloc);
        if (m_WritesTypeTrees)
        {
            TypeTree generated(kMemTypeTree);
            GenerateTypeTree(*pending.object, generated, kTransferSerializedFileReferences);
            WriteTypeTree(generated, tree, static_cast<int>(kWrittenVersion), false);
        }
        auto found = std::find_if(types.begin(), types.end(), [&](const WrittenType& type) {
            return type.record == record && type.tree.size() == tree.size() &&
                   std::equal(tree.begin(), tree.end(), type.tree.begin());
        });
        if (found == types.end())
        {
            types.push_back(WrittenType{record, std::move(tree)});
            found = types.end() - 1;
        }
        typeOfObject.push_back(static_cast<std::uint32_t>(found - types.begin()));

        while (data.size() % kObjectAlignment != 0)
            data.PushBack(0);
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectBytes(*pending.object, bytes);
        if (pending.complete != nullptr)
            pending.complete(*pending.object, bytes, pending.user);
        starts.push_back(static_cast<std::uint32_t>(data.size()));
        sizes.push_back(static_cast<std::uint32_t>(bytes.size()));
        ByteSink(data).Append(bytes.data(), bytes.size());
    }
    manager.SetWrittenFileIndex(previousWrittenFile);
    // References to files that were given no external entry got one in the manager's table
    // while the objects were written; they follow the given ones, in that table's order.
    std::vector<ExternalReference> externals = m_Externals;
    const std::vector<FileIdentifier> tableExternals =
        manager.ExternalReferencesOfFile(m_FileIndex);
    for (std::size_t i = externals.size(); i < tableExternals.size(); ++i)
    {
        ExternalReference reference;
        reference.pathName = tableExternals[i].pathName;
        externals.push_back(reference);
    }

    dynamic_array<std::uint8_t> metadata(kMemTempAlloc);
    ByteSink meta(metadata);
    meta.PutText(GetEngineVersionText());
    meta.Put<std::int32_t>(9);
    meta.Put<std::uint8_t>(m_WritesTypeTrees ? 1 : 0);
    meta.Put<std::int32_t>(static_cast<std::int32_t>(types.size()));
    for (const WrittenType& type : types)
    {
        const std::int32_t classId = type.record->persistentTypeId;
        meta.Put<std::int32_t>(classId);
        meta.Put<std::uint8_t>(0);  // not stripped
        meta.Put<std::int16_t>(-1); // no script type
        if (classId == -1 || classId == kQuenixBehaviourClassId)
            meta.Append(SerializedHash128().words, 16);
        meta.Append(LayoutHash(type.tree, classId).words, 16);
        meta.Append(type.tree.data(), type.tree.size());
    }
    meta.Put<std::int32_t>(static_cast<std::int32_t>(m_Objects.size()));
    for (std::size_t i = 0; i < m_Objects.size(); ++i)
    {
        meta.PadTo(4);
        meta.Put<std::int64_t>(m_Objects[i].localId);
        meta.Put<std::uint32_t>(starts[i]);
        meta.Put<std::uint32_t>(sizes[i]);
        meta.Put<std::uint32_t>(typeOfObject[i]);
    }
    meta.Put<std::int32_t>(0); // script types
    meta.Put<std::int32_t>(static_cast<std::int32_t>(externals.size()));
    for (const ExternalReference& external : externals)
    {
        meta.PutText("");
        meta.Append(external.guid.words, 16);
        meta.Put<std::int32_t>(external.type);
        meta.PutText(external.pathName.c_str());
    }
    meta.PutText(""); // user information

    std::uint64_t dataOffset = kSerializedFileHeaderSize + metadata.size();
    dataOffset = (dataOffset + kDataAlignment - 1) / kDataAlignment * kDataAlignment;
    const std::uint64_t fileSize = dataOffset + data.size();

    output.Clear();
    ByteSink file(output);
    file.PutBigEndian32(static_cast<std::uint32_t>(metadata.size()));
    file.PutBigEndian32(static_cast<std::uint32_t>(fileSize));
    file.PutBigEndian32(kWrittenVersion);
    file.PutBigEndian32(static_cast<std::uint32_t>(dataOffset));
    const std::uint8_t endiannessAndReserved[4] = {0, 0, 0, 0};
    file.Append(endiannessAndReserved, 4);
    file.Append(metadata.data(), metadata.size());
    file.PadTo(kDataAlignment);
    file.Append(data.data(), data.size());
}

bool SerializedFileWriter::WriteToFile(const char* path)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    Write(bytes);
    std::FILE* file = std::fopen(path, "wb");
    const bool written =
        file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = file != nullptr && std::fclose(file) == 0;
    if (!written || !closed)
    {
        ErrorString(FormatString("Could not write the serialized file '%s'.", path));
        return false;
    }
    return true;
}
