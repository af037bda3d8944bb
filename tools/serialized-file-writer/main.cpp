// Writes a serialized file (format version 17) from a JSON description of objects by class
// name; see README.md for the input format.
//
// Every object is produced first, bound to its path id in the output file, so that references
// between them resolve. Each object's fields are then encoded from the JSON along its class's
// type tree, read into the object through the type-tree reader (fields the JSON leaves out
// keep the class's defaults) and finally written through the object's own transfer function.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/ModuleClassRegistration.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTree/GenerateTypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFileWriter.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Appends the stored bytes of one tree node from a JSON value (null: zeros and empty arrays).
class JsonFieldEncoder
{
public:
    explicit JsonFieldEncoder(dynamic_array<std::uint8_t>& out) : m_Out(out) {}

    void EncodeNode(TypeTreeIterator node, const rapidjson::Value* value)
    {
        const TypeTreeNode& info = node.Node();
        const char* type = node.Type();
        if (info.m_IsArray != 0)
            EncodeArray(node, value);
        else if (std::strcmp(type, "string") == 0)
            EncodeString(value);
        else if (std::strncmp(type, "PPtr<", 5) == 0 && value != nullptr && value->IsNumber())
            EncodeLocalReference(value->GetInt64());
        else if (node.FirstChild().IsNull())
            EncodeBasic(type, info.m_ByteSize, value);
        else
            for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
                EncodeNode(child, ChildValue(child, value));
        if (info.AlignsAfter())
            Align4();
    }

private:
    static const rapidjson::Value* Member(const rapidjson::Value* value, const char* name)
    {
        if (value == nullptr || !value->IsObject())
            return nullptr;
        const auto found = value->FindMember(name);
        return found != value->MemberEnd() ? &found->value : nullptr;
    }

    // A container field ("vector", "map", ...) holds its elements in an "Array" child: the JSON
    // array given for the field is that child's value.
    static const rapidjson::Value* ChildValue(TypeTreeIterator child, const rapidjson::Value* value)
    {
        if (child.Node().m_IsArray != 0 && value != nullptr && value->IsArray())
            return value;
        return Member(value, child.Name());
    }

    template <class T>
    void Put(T value)
    {
        const std::size_t at = m_Out.size();
        m_Out.Resize(at + sizeof(T));
        std::memcpy(m_Out.data() + at, &value, sizeof(T));
    }
    void Align4()
    {
        while (m_Out.size() % 4 != 0)
            Put<std::uint8_t>(0);
    }

    void EncodeArray(TypeTreeIterator node, const rapidjson::Value* value)
    {
        const TypeTreeIterator element = node.FirstChild().Next(); // after "size"
        const bool isArray = value != nullptr && value->IsArray();
        const auto count = isArray ? static_cast<std::int32_t>(value->Size()) : 0;
        Put<std::int32_t>(count);
        for (std::int32_t i = 0; i < count && !element.IsNull(); ++i)
            EncodeNode(element, &(*value)[static_cast<rapidjson::SizeType>(i)]);
    }

    void EncodeString(const rapidjson::Value* value)
    {
        const bool isString = value != nullptr && value->IsString();
        const auto length = isString ? value->GetStringLength() : 0u;
        Put<std::int32_t>(static_cast<std::int32_t>(length));
        const std::size_t at = m_Out.size();
        m_Out.Resize(at + length);
        if (length != 0)
            std::memcpy(m_Out.data() + at, value->GetString(), length);
    }

    void EncodeLocalReference(std::int64_t pathId)
    {
        Put<std::int32_t>(0);
        Put<std::int64_t>(pathId);
    }

    void EncodeBasic(const char* type, std::int32_t byteSize, const rapidjson::Value* value)
    {
        const bool isNumber = value != nullptr && (value->IsNumber() || value->IsBool());
        const double number = !isNumber         ? 0.0
                              : value->IsBool() ? (value->GetBool() ? 1.0 : 0.0)
                                                : value->GetDouble();
        const std::int64_t integer = !isNumber          ? 0
                                     : value->IsBool()  ? (value->GetBool() ? 1 : 0)
                                     : value->IsInt64() ? value->GetInt64()
                                     : value->IsUint64()
                                         ? static_cast<std::int64_t>(value->GetUint64())
                                         : static_cast<std::int64_t>(number);
        if (std::strcmp(type, "float") == 0)
            Put<float>(static_cast<float>(number));
        else if (std::strcmp(type, "double") == 0)
            Put<double>(number);
        else if (byteSize == 1)
            Put<std::uint8_t>(static_cast<std::uint8_t>(integer));
        else if (byteSize == 2)
            Put<std::uint16_t>(static_cast<std::uint16_t>(integer));
        else if (byteSize == 8)
            Put<std::uint64_t>(static_cast<std::uint64_t>(integer));
        else if (byteSize == 4)
            Put<std::uint32_t>(static_cast<std::uint32_t>(integer));
    }

    dynamic_array<std::uint8_t>& m_Out;
};

bool FillFromJson(Object& object, const rapidjson::Value* fields)
{
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(object, tree, kTransferSerializedFileReferences);
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    JsonFieldEncoder(bytes).EncodeNode(tree.Root(), fields);

    MemoryCacheReader cacher(bytes);
    TypeTreeSafeReadTransfer transfer;
    const TransferFlags flags = kTransferSerializedFileReferences | kTransferReadFromSerializedFile;
    transfer.SetupRead(tree.Root(), 0, bytes.size(), flags, object.AllocationLabel())
        .InitRead(cacher, 0, bytes.size());
    SafeReadUnderRoot(object, transfer);
    return transfer.GetCachedReader().EndRead() == bytes.size();
}

bool ReadText(const char* path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream contents;
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

int Fail(const char* message, const char* detail = "")
{
    std::fprintf(stderr, "velta-serialized-file-writer: %s%s\n", message, detail);
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return Fail("usage: velta-serialized-file-writer <input.json> <output file>");
    std::string text;
    if (!ReadText(argv[1], text))
        return Fail("cannot read ", argv[1]);
    rapidjson::Document document;
    document.Parse(text.c_str());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("objects") ||
        !document["objects"].IsArray())
        return Fail("the input is not an object with an \"objects\" array: ", argv[1]);

    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterModuleClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();

    PersistentManager& manager = GetPersistentManager();
    const char* outputPath = argv[2];
    const std::int32_t fileIndex = manager.InsertFileIndex(outputPath);
    SerializedFileWriter writer(fileIndex);
    if (document.HasMember("externals") && document["externals"].IsArray())
        for (const rapidjson::Value& external : document["externals"].GetArray())
        {
            if (!external.IsString())
                return Fail("an external reference is not a path text");
            manager.InsertFileIndex(external.GetString());
            manager.AddExternalReference(fileIndex, external.GetString());
            ExternalReference reference;
            reference.pathName = external.GetString();
            writer.AddExternalReference(reference);
        }

    std::vector<Object*> objects;
    const rapidjson::Value& descriptions = document["objects"];
    for (const rapidjson::Value& description : descriptions.GetArray())
    {
        if (!description.IsObject() || !description.HasMember("pathID") ||
            !description["pathID"].IsInt64() || !description.HasMember("class") ||
            !description["class"].IsString())
            return Fail("every object needs an integer \"pathID\" and a \"class\" name");
        const std::int64_t pathId = description["pathID"].GetInt64();
        const char* className = description["class"].GetString();
        const TypeRecord* record = FindTypeByName(className);
        if (record == nullptr || record->factory == nullptr)
            return Fail("no engine class can be made of that name: ", className);
        if (pathId == 0)
            return Fail("a path id is zero");
        Object* object = ProduceObject(*record, manager.InstanceIdOfFileObject(outputPath, pathId),
                                       kMemBaseObject, kCreateObjectDefault);
        if (object == nullptr)
            return Fail("the class could not make an object: ", className);
        objects.push_back(object);
    }

    manager.SetActiveFileIndex(fileIndex);
    for (std::size_t i = 0; i < objects.size(); ++i)
    {
        const rapidjson::Value& description = descriptions[static_cast<rapidjson::SizeType>(i)];
        const rapidjson::Value* fields =
            description.HasMember("fields") ? &description["fields"] : nullptr;
        if (!FillFromJson(*objects[i], fields))
            return Fail("the fields of an object could not be read: ",
                        description["class"].GetString());
        writer.AddObject(*objects[i]);
    }
    manager.SetActiveFileIndex(-1);
    const bool written = writer.WriteToFile(outputPath);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        DeleteObjectAndFree(*it);
    CleanupObjectModel();
    return written ? 0 : 1;
}
