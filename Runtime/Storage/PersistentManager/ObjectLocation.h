#pragma once

#include <cstdint>
#include <string>

// An object reference as a serialized file stores it: m_FileID 0 is the file being read, n > 0
// its n-th external reference; m_PathID is the object's local identifier in that file, 0 the
// null reference.
struct FileRef
{
    std::int32_t m_FileID = 0;
    std::int64_t m_PathID = 0;
};

// Where an object lives: the index of its file in the manager's file list and its local
// identifier there. {-1, 0} when it is bound to no file.
struct ObjectLocation
{
    std::int32_t serializedFileIndex = -1;
    std::int64_t localIdentifierInFile = 0;

    bool operator<(const ObjectLocation& other) const
    {
        if (serializedFileIndex != other.serializedFileIndex)
            return serializedFileIndex < other.serializedFileIndex;
        return localIdentifierInFile < other.localIdentifierInFile;
    }
    bool operator==(const ObjectLocation& other) const
    {
        return serializedFileIndex == other.serializedFileIndex &&
               localIdentifierInFile == other.localIdentifierInFile;
    }
};

// How a serialized file names another one. This manager identifies files by path only: the
// guid and the type stay zero.
struct FileIdentifier
{
    std::string pathName;
    std::uint8_t guid[16] = {};
    std::int32_t type = 0;
};
