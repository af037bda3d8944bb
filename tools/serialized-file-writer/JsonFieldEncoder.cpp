#include "tools/serialized-file-writer/JsonFieldEncoder.h"

#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeNode.h"
#include "tools/serialized-file-writer/SourceObjectTable.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
const char* JsonKind(const rapidjson::Value& value)
{
    if (value.IsNull())
        return "null";
    if (value.IsBool())
        return "a boolean";
    if (value.IsObject())
        return "an object";
    if (value.IsArray())
        return "an array";
    if (value.IsString())
        return "a string";
    return "a number";
}

std::string NumberText(const rapidjson::Value& value)
{
    if (value.IsInt64())
        return std::to_string(value.GetInt64());
    if (value.IsUint64())
        return std::to_string(value.GetUint64());
    // The shortest text that reads back as the same number.
    char text[32];
    for (int digits = 1; digits <= 17; ++digits)
    {
        std::snprintf(text, sizeof(text), "%.*g", digits, value.GetDouble());
        if (std::strtod(text, nullptr) == value.GetDouble())
            break;
    }
    return text;
}

std::string Quoted(const char* text)
{
    return std::string("\"") + text + "\"";
}

std::string JoinPath(const std::string& path, const char* name)
{
    return path.empty() ? std::string(name) : path + "." + name;
}

bool IsUnsignedType(const char* type)
{
    return std::strncmp(type, "UInt", 4) == 0 || std::strncmp(type, "unsigned", 8) == 0;
}

bool HasFixedLayout(const TypeTreeNode& node)
{
    return node.m_ByteSize > 0 && !node.AlignsAfter() && !node.AnyChildAligns();
}

// A container field ("vector", "map", a string's "Array"...) has one child, the array node
// that holds its elements: the JSON array given for the field is that child's value.
bool IsContainer(TypeTreeIterator node)
{
    const TypeTreeIterator child = node.FirstChild();
    return !child.IsNull() && child.Node().m_IsArray != 0 && child.Next().IsNull();
}

std::vector<TypeTreeIterator> Children(TypeTreeIterator node)
{
    std::vector<TypeTreeIterator> children;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
        children.push_back(child);
    return children;
}

// The class a reference type "PPtr<Name>" holds, null when no class has that name.
const TypeRecord* ReferencedClass(const char* type)
{
    std::string name(type + 5);
    if (!name.empty() && name.back() == '>')
        name.pop_back();
    if (!name.empty() && name.front() == '$')
        name.erase(0, 1);
    return FindTypeByName(name.c_str());
}
} // namespace

JsonFieldEncoder::JsonFieldEncoder(const SourceObjectTable& objects,
                                   const dynamic_array<std::uint8_t>& defaults,
                                   dynamic_array<std::uint8_t>& out)
    : m_Objects(objects), m_Defaults(defaults), m_Out(out)
{
}

bool JsonFieldEncoder::EncodeObject(TypeTreeIterator root, const rapidjson::Value* fields)
{
    if (fields != nullptr && !fields->IsObject())
    {
        m_Error = std::string("\"fields\" must be an object, not ") + JsonKind(*fields);
        return false;
    }
    if (!EncodeNode(root, fields, std::string(), true))
        return false;
    if (m_DefaultAt != m_Defaults.size())
    {
        m_Error = "the class's default values do not follow its type tree";
        return false;
    }
    return true;
}

bool JsonFieldEncoder::EncodeNode(TypeTreeIterator node, const rapidjson::Value* value,
                                  const std::string& path, bool defaulted)
{
    if (value == nullptr)
        return defaulted ? TranscodeDefault(node, true)
                         : Fail(path, "missing; each array element gives all of its members");
    const TypeTreeNode& info = node.Node();
    const char* type = node.Type();
    const bool isString = std::strcmp(type, "string") == 0;
    const bool isReference = std::strncmp(type, "PPtr<", 5) == 0;
    const bool isBasic = node.FirstChild().IsNull();
    if (info.m_IsArray != 0 || isString || isReference || isBasic)
    {
        if (defaulted && !TranscodeDefault(node, false))
            return false;
        const bool encoded = info.m_IsArray != 0 ? EncodeArray(node, *value, path)
                             : isString          ? EncodeString(node, *value, path)
                             : isReference       ? EncodeReference(type, *value, path)
                                                 : EncodeBasic(type, info.m_ByteSize, *value, path);
        if (!encoded)
            return false;
        if (info.AlignsAfter())
            AlignOut();
        return true;
    }
    if (IsContainer(node))
    {
        if (!value->IsArray())
            return WrongKind(path, "an array", *value);
        if (!EncodeNode(node.FirstChild(), value, path, defaulted))
            return false;
    }
    else if (!EncodeStruct(node, *value, path, defaulted))
        return false;
    if (info.AlignsAfter())
    {
        AlignOut();
        if (defaulted)
            AlignDefault();
    }
    return true;
}

bool JsonFieldEncoder::EncodeStruct(TypeTreeIterator node, const rapidjson::Value& value,
                                    const std::string& path, bool defaulted)
{
    if (!value.IsObject())
        return WrongKind(path, "an object", value);
    if (!CheckMemberNames(node, value, path))
        return false;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
    {
        const auto member = value.FindMember(child.Name());
        const rapidjson::Value* childValue = member != value.MemberEnd() ? &member->value : nullptr;
        if (!EncodeNode(child, childValue, JoinPath(path, child.Name()), defaulted))
            return false;
    }
    return true;
}

// Every member names a field of node, once. The check ends at the first member that does
// not, so it takes at most (fields + 1) x fields comparisons however many members there are.
bool JsonFieldEncoder::CheckMemberNames(TypeTreeIterator node, const rapidjson::Value& value,
                                        const std::string& path)
{
    const std::vector<TypeTreeIterator> children = Children(node);
    std::vector<bool> given(children.size(), false);
    for (const auto& member : value.GetObject())
    {
        const char* name = member.name.GetString();
        std::size_t found = 0;
        while (found < children.size() &&
               !(std::strlen(children[found].Name()) == member.name.GetStringLength() &&
                 std::strcmp(children[found].Name(), name) == 0))
            ++found;
        if (found == children.size())
        {
            std::string known;
            for (const TypeTreeIterator& child : children)
                known += (known.empty() ? "" : ", ") + Quoted(child.Name());
            return Fail(JoinPath(path, name), std::string("unknown field; the fields of ") +
                                                  Quoted(node.Type()) + " are " + known);
        }
        if (given[found])
            return Fail(JoinPath(path, name), "given twice");
        given[found] = true;
    }
    return true;
}

bool JsonFieldEncoder::EncodeArray(TypeTreeIterator node, const rapidjson::Value& value,
                                   const std::string& path)
{
    if (!value.IsArray())
        return WrongKind(path, "an array", value);
    const TypeTreeIterator element = node.FirstChild().Next(); // after "size"
    if (element.IsNull())
        return Fail(path, "no element type in its class's type tree");
    if (value.Size() > static_cast<rapidjson::SizeType>(std::numeric_limits<std::int32_t>::max()))
        return Fail(path, "more elements than a stored array can hold");
    Put<std::int32_t>(static_cast<std::int32_t>(value.Size()));
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i)
        if (!EncodeNode(element, &value[i], path + "[" + std::to_string(i) + "]", false))
            return false;
    return true;
}

bool JsonFieldEncoder::EncodeString(TypeTreeIterator node, const rapidjson::Value& value,
                                    const std::string& path)
{
    if (!value.IsString())
        return WrongKind(path, "a string", value);
    const rapidjson::SizeType length = value.GetStringLength();
    if (length > static_cast<rapidjson::SizeType>(std::numeric_limits<std::int32_t>::max()))
        return Fail(path, "longer than a stored text can be");
    Put<std::int32_t>(static_cast<std::int32_t>(length));
    PutBytes(value.GetString(), length);
    // The characters are the string's "Array" child, which carries the alignment that follows
    // them; the string node itself may carry another one.
    const TypeTreeIterator characters = node.FirstChild();
    if (!characters.IsNull() && characters.Node().AlignsAfter())
        AlignOut();
    return true;
}

bool JsonFieldEncoder::EncodeReference(const char* type, const rapidjson::Value& value,
                                       const std::string& path)
{
    std::int64_t fileId = 0;
    std::int64_t pathId = 0;
    if (value.IsInt64())
        pathId = value.GetInt64();
    else if (value.IsObject())
    {
        for (const auto& member : value.GetObject())
        {
            const char* name = member.name.GetString();
            const bool isFile = std::strcmp(name, "m_FileID") == 0;
            if (!isFile && std::strcmp(name, "m_PathID") != 0)
                return Fail(JoinPath(path, name), "unknown member of an object reference (its "
                                                  "members are \"m_FileID\" and \"m_PathID\")");
            if (!member.value.IsInt64())
                return WrongKind(JoinPath(path, name), "an integer", member.value);
            (isFile ? fileId : pathId) = member.value.GetInt64();
        }
        if (!value.HasMember("m_FileID") || !value.HasMember("m_PathID"))
            return Fail(path, "an object reference needs both \"m_FileID\" and \"m_PathID\"");
        if (value.MemberCount() != 2)
            return Fail(path, "a member given twice");
    }
    else
        return WrongKind(path, "a path id or an object with \"m_FileID\" and \"m_PathID\"", value);
    if (!CheckReference(type, fileId, pathId, path))
        return false;
    Put<std::int32_t>(static_cast<std::int32_t>(fileId));
    Put<std::int64_t>(pathId);
    return true;
}

bool JsonFieldEncoder::CheckReference(const char* type, std::int64_t fileId, std::int64_t pathId,
                                      const std::string& path)
{
    const auto externals = static_cast<std::int64_t>(m_Objects.externalCount);
    if (fileId < 0 || fileId > externals)
        return Fail(path, "m_FileID " + std::to_string(fileId) + " names no file (0 is this file" +
                              (externals == 0 ? "; the source names no externals)"
                                              : ", 1 to " + std::to_string(externals) +
                                                    " its externals in order)"));
    if (fileId != 0 || pathId == 0)
        return true;
    const auto found = m_Objects.classes.find(pathId);
    if (found == m_Objects.classes.end())
        return Fail(path, "refers to pathID " + std::to_string(pathId) +
                              ", which no object of this file has");
    const TypeRecord* wanted = ReferencedClass(type);
    if (wanted != nullptr && !found->second->IsDerivedFrom(*wanted))
        return Fail(path, "refers to pathID " + std::to_string(pathId) + ", a " +
                              found->second->className + ", where a " + wanted->className +
                              " is wanted");
    return true;
}

bool JsonFieldEncoder::EncodeBasic(const char* type, std::int32_t byteSize,
                                   const rapidjson::Value& value, const std::string& path)
{
    if (std::strcmp(type, "bool") == 0)
    {
        if (!value.IsBool())
            return WrongKind(path, "true or false", value);
        Put<std::uint8_t>(value.GetBool() ? 1 : 0);
        return true;
    }
    if (std::strcmp(type, "float") == 0 || std::strcmp(type, "double") == 0)
    {
        if (!value.IsNumber())
            return WrongKind(path, "a number", value);
        const double number = value.GetDouble();
        if (byteSize == 8)
            Put<double>(number);
        else if (std::fabs(number) > FLT_MAX)
            return Fail(path, NumberText(value) + " is out of range for a float");
        else
            Put<float>(static_cast<float>(number));
        return true;
    }
    return EncodeInteger(type, byteSize, value, path);
}

bool JsonFieldEncoder::EncodeInteger(const char* type, std::int32_t byteSize,
                                     const rapidjson::Value& value, const std::string& path)
{
    if (byteSize != 1 && byteSize != 2 && byteSize != 4 && byteSize != 8)
        return Fail(path,
                    std::string("of the type ") + Quoted(type) + ", which a source cannot give");
    if (!value.IsNumber())
        return WrongKind(path, "an integer", value);
    if (!value.IsInt64() && !value.IsUint64() &&
        (value.GetDouble() != std::floor(value.GetDouble()) ||
         std::fabs(value.GetDouble()) >= 9223372036854775808.0))
        return Fail(path, "must be an integer that fits its type, not " + NumberText(value));
    const int bits = byteSize * 8;
    const std::string range = std::string(" is out of range for ") + Quoted(type);
    if (IsUnsignedType(type))
    {
        const std::uint64_t largest =
            bits == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << bits) - 1;
        const bool negative = value.IsInt64() ? value.GetInt64() < 0 : value.GetDouble() < 0;
        const std::uint64_t number = value.IsUint64() ? value.GetUint64()
                                     : value.IsInt64()
                                         ? static_cast<std::uint64_t>(value.GetInt64())
                                         : static_cast<std::uint64_t>(value.GetDouble());
        if (negative || number > largest)
            return Fail(path,
                        NumberText(value) + range + " (0 to " + std::to_string(largest) + ")");
        PutBytes(&number, static_cast<std::size_t>(byteSize)); // little-endian: the low bytes
        return true;
    }
    const std::int64_t largest =
        bits == 64 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << (bits - 1)) - 1;
    const std::int64_t smallest = -largest - 1;
    if (!value.IsInt64() && value.IsUint64())
        return Fail(path, NumberText(value) + range);
    const std::int64_t number =
        value.IsInt64() ? value.GetInt64() : static_cast<std::int64_t>(value.GetDouble());
    if (number < smallest || number > largest)
        return Fail(path, NumberText(value) + range + " (" + std::to_string(smallest) + " to " +
                              std::to_string(largest) + ")");
    PutBytes(&number, static_cast<std::size_t>(byteSize));
    return true;
}

bool JsonFieldEncoder::TranscodeDefault(TypeTreeIterator node, bool write)
{
    const TypeTreeNode& info = node.Node();
    if (info.m_IsArray != 0)
    {
        std::int32_t count = 0;
        if (m_DefaultAt + sizeof(count) > m_Defaults.size())
            return Fail(std::string(), "the class's default values do not follow its type tree");
        std::memcpy(&count, m_Defaults.data() + m_DefaultAt, sizeof(count));
        if (!TakeDefaultBytes(sizeof(count), write))
            return false;
        const TypeTreeIterator element = node.FirstChild().Next();
        if (count < 0 || (count > 0 && element.IsNull()))
            return Fail(std::string(), "the class's default values do not follow its type tree");
        if (count > 0 && HasFixedLayout(element.Node()))
        {
            if (!TakeDefaultBytes(static_cast<std::uint64_t>(count) *
                                      static_cast<std::uint64_t>(element.Node().m_ByteSize),
                                  write))
                return false;
        }
        else
            for (std::int32_t i = 0; i < count; ++i)
                if (!TranscodeDefault(element, write))
                    return false;
    }
    else if (node.FirstChild().IsNull())
    {
        if (info.m_ByteSize < 0 ||
            !TakeDefaultBytes(static_cast<std::uint64_t>(info.m_ByteSize), write))
            return Fail(std::string(), "the class's default values do not follow its type tree");
    }
    else
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
            if (!TranscodeDefault(child, write))
                return false;
    if (info.AlignsAfter())
    {
        AlignDefault();
        if (write)
            AlignOut();
    }
    return true;
}

bool JsonFieldEncoder::TakeDefaultBytes(std::uint64_t count, bool write)
{
    if (count > m_Defaults.size() - m_DefaultAt)
        return Fail(std::string(), "the class's default values do not follow its type tree");
    if (write)
        PutBytes(m_Defaults.data() + m_DefaultAt, static_cast<std::size_t>(count));
    m_DefaultAt += count;
    return true;
}

template <class T>
void JsonFieldEncoder::Put(T value)
{
    PutBytes(&value, sizeof(T));
}

void JsonFieldEncoder::PutBytes(const void* bytes, std::size_t count)
{
    const std::size_t at = m_Out.size();
    m_Out.Resize(at + count);
    if (count != 0)
        std::memcpy(m_Out.data() + at, bytes, count);
}

void JsonFieldEncoder::AlignOut()
{
    static const std::uint8_t kZeros[3] = {0, 0, 0};
    PutBytes(kZeros, (4 - m_Out.size() % 4) % 4);
}

void JsonFieldEncoder::AlignDefault()
{
    m_DefaultAt += (4 - m_DefaultAt % 4) % 4;
    if (m_DefaultAt > m_Defaults.size())
        m_DefaultAt = m_Defaults.size();
}

bool JsonFieldEncoder::Fail(const std::string& path, const std::string& reason)
{
    m_Error = path.empty() ? reason : "field " + Quoted(path.c_str()) + ": " + reason;
    return false;
}

bool JsonFieldEncoder::WrongKind(const std::string& path, const char* expected,
                                 const rapidjson::Value& value)
{
    return Fail(path, std::string("must be ") + expected + ", not " + JsonKind(value));
}
