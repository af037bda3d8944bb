#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/TypeTree/TypeTreeIterator.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

struct SourceObjectTable;

// Encodes the JSON fields of one object as the stored bytes of its type tree, checking every
// value against the tree on the way: field names, JSON kinds, the ranges of the basic types,
// and that object references name an object of the file (of the class the reference holds)
// or one of its external files.
//
// A field the JSON leaves out takes its bytes from defaults, the object's own bytes as its
// binary transfer writes them, so that it keeps the class's default value. Array elements
// have no defaults: each element gives all of its members.
//
// The walk follows the type tree, whose depth the class fixes; JSON nested deeper than the
// tree is refused as a value of the wrong kind without being walked.
class JsonFieldEncoder
{
public:
    JsonFieldEncoder(const SourceObjectTable& objects, const dynamic_array<std::uint8_t>& defaults,
                     dynamic_array<std::uint8_t>& out);

    // fields is the object's "fields" value, or null when it has none. False with Error() set
    // to "field "a.b[2]": what is wrong" (or a message about fields itself).
    bool EncodeObject(TypeTreeIterator root, const rapidjson::Value* fields);
    const std::string& Error() const { return m_Error; }

private:
    bool EncodeNode(TypeTreeIterator node, const rapidjson::Value* value, const std::string& path,
                    bool defaulted);
    bool EncodeStruct(TypeTreeIterator node, const rapidjson::Value& value, const std::string& path,
                      bool defaulted);
    bool CheckMemberNames(TypeTreeIterator node, const rapidjson::Value& value,
                          const std::string& path);
    bool EncodeArray(TypeTreeIterator node, const rapidjson::Value& value, const std::string& path);
    bool EncodeString(TypeTreeIterator node, const rapidjson::Value& value,
                      const std::string& path);
    bool EncodeReference(const char* type, const rapidjson::Value& value, const std::string& path);
    bool CheckReference(const char* type, std::int64_t fileId, std::int64_t pathId,
                        const std::string& path);
    bool EncodeBasic(const char* type, std::int32_t byteSize, const rapidjson::Value& value,
                     const std::string& path);
    bool EncodeInteger(const char* type, std::int32_t byteSize, const rapidjson::Value& value,
                       const std::string& path);

    // Copies (or only passes over) the default bytes of node, aligning each stream on its own.
    bool TranscodeDefault(TypeTreeIterator node, bool write);
    bool TakeDefaultBytes(std::uint64_t count, bool write);

    template <class T>
    void Put(T value);
    void PutBytes(const void* bytes, std::size_t count);
    void AlignOut();
    void AlignDefault();

    bool Fail(const std::string& path, const std::string& reason);
    bool WrongKind(const std::string& path, const char* expected, const rapidjson::Value& value);

    const SourceObjectTable& m_Objects;
    const dynamic_array<std::uint8_t>& m_Defaults;
    std::uint64_t m_DefaultAt = 0;
    dynamic_array<std::uint8_t>& m_Out;
    std::string m_Error;
};
