#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct TypeRecord;
class TypeTree;
class TypeTreeReadPlan;

// Format versions this player reads: 0 and 2 to 17. Version 1 never existed in the field.
inline constexpr std::uint32_t kSerializedFileNewestVersion = 17;
inline constexpr std::uint32_t kSerializedFileHeaderSize = 20;
// The only build target whose files this player accepts.
inline constexpr std::int32_t kSerializedFileTargetPlatform = 9;

// Options of SerializedFile::InitializeRead, passed on to every transfer.
inline constexpr std::uint32_t kSerializedFileReadOption = 0x100;
inline constexpr std::uint32_t kSerializedFileBigEndianOption = 0x200;
inline constexpr std::uint32_t kSerializedFileBuiltinResourcesOption = 0x1000000;

// Load results of SerializedFile::InitializeRead.
enum SerializedFileLoadResult : int
{
    kSerializedFileLoaded = 0,
    kSerializedFileInvalid = -1,
    kSerializedFileNewerFormat = 1,
    kSerializedFileTooLarge = 2,
};

// The 20 bytes at the start of every serialized file, always stored big-endian.
struct SerializedFileHeader
{
    std::uint32_t metadataSize = 0;
    std::uint32_t fileSize = 0;
    std::uint32_t formatVersion = 0;
    std::uint32_t dataOffset = 0;
    std::uint8_t endianness = 0;
};

// A 16-byte identity (script ids, layout hashes, file guids), as four words in file order.
struct SerializedHash128
{
    std::uint32_t words[4] = {};
    bool IsZero() const { return (words[0] | words[1] | words[2] | words[3]) == 0; }
    bool operator==(const SerializedHash128& other) const
    {
        return words[0] == other.words[0] && words[1] == other.words[1] &&
               words[2] == other.words[2] && words[3] == other.words[3];
    }
};

// One entry of a file's type list.
struct SerializedType
{
    const TypeRecord* typeRecord = nullptr; // null: no class
    SerializedHash128 scriptId;
    SerializedHash128 oldTypeHash;
    std::uint8_t isStrippedType = 0;
    std::uint8_t layoutCheckWanted = 1;
    std::int16_t scriptTypeIndex = -1;
    std::unique_ptr<TypeTree> typeTree;
    std::int32_t layoutDiffers = -1; // -1 unknown, 0 equal to the running class, 1 differs
    // Where the running class finds its fields in typeTree, recorded by the first read of an
    // object of this type through the tree and replayed by the others.
    std::unique_ptr<TypeTreeReadPlan> readPlan;

    // The persistent class id, -1 for no class.
    std::int32_t ClassId() const;
};

// One object of the file. In memory byteStart already includes the data offset.
struct SerializedObjectEntry
{
    std::int64_t localIdentifierInFile = 0;
    std::uint32_t byteStart = 0;
    std::uint32_t byteSize = 0;
    std::uint32_t typeIndex = 0;
};

// A script object named by a file index (0 this file, n external reference n - 1) and a local id.
struct LocalObjectIdentifier
{
    std::int32_t fileIndex = 0;
    std::int64_t localIdentifierInFile = 0;
    bool operator==(const LocalObjectIdentifier& other) const
    {
        return fileIndex == other.fileIndex && localIdentifierInFile == other.localIdentifierInFile;
    }
};

// A file that this file's references point into; m_FileID n + 1 names external n.
struct ExternalReference
{
    SerializedHash128 guid;
    std::int32_t type = 0;
    std::string pathName;
};
