#pragma once

#include "tests/Runtime/Storage/SerializedFile/SerializedFileTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

// One stored field of a hand-built type tree.
struct FixtureField
{
    const char* type;
    const char* name;
    std::int32_t byteSize;
    std::uint32_t metaFlags = 0;
};

// What a hand-built file holds: one type entry of the test object class (or another class),
// its objects and the tables around them. Defaults give a valid file of any version.
struct FixtureDescription
{
    std::uint32_t version = 17;
    bool bigEndian = false;
    const char* engineVersion = nullptr; // null: the player's own
    std::int32_t platform = 9;
    std::uint8_t typeTreeFlag = 1;
    std::int32_t classId = kTestObjectClassId;
    std::int16_t typeScriptIndex = -1; // versions 17 and later
    std::vector<FixtureField> fields = {{"int", "m_Value", 4}, {"float", "m_Scale", 4}};
    struct ObjectDescription
    {
        std::int64_t localId;
        std::int32_t value;
        float scale;
        std::int16_t classId = kTestObjectClassId; // stored in the entry, versions up to 15
        std::int16_t scriptTypeIndex = -1;         // versions 11 to 16
        std::uint32_t extraBytes = 0;              // zeros after the two fields
    };
    std::vector<ObjectDescription> objects = {{7, 1234, 2.5f}};
    std::vector<LocalObjectIdentifier> scriptTypes;
    std::vector<std::string> externals = {"library/other.assets"};
    std::size_t trailingMetadataBytes = 0;
};

// Appends the stored form of a tree (nested or blob as the version says) with the given fields
// under a root of the given type name.
void AppendFixtureTree(FileBytesBuilder& out, std::uint32_t version, const char* rootType,
                       const std::vector<FixtureField>& fields);

std::vector<std::uint8_t> BuildFixtureFile(const FixtureDescription& description);
