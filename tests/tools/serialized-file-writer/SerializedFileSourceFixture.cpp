#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/ModuleClassRegistration.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"
#include "Runtime/Storage/SerializedFile/SerializedFileFormat.h"
#include "tools/serialized-file-writer/SerializedFileSource.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

void SerializedFileSourceTest::SetUp()
{
    ASSERT_FALSE(m_Folder.Path().empty());
    CleanupObjectModel();
    InitializeObjectModel();
    RegisterAllEngineClasses();
    RegisterModuleClasses();
    GetTypeRegistry()->AssignRuntimeTypeIndices();
}

void SerializedFileSourceTest::TearDown()
{
    for (auto it = m_ReadObjects.rbegin(); it != m_ReadObjects.rend(); ++it)
        DeleteObjectAndFree(*it);
    m_ReadObjects.clear();
    CleanupObjectModel();
}

void SerializedFileSourceTest::WriteText(const std::string& name, const std::string& text) const
{
    std::ofstream file(PathOf(name), std::ios::binary | std::ios::trunc);
    file << text;
    ASSERT_TRUE(file.good()) << name;
}

std::string SerializedFileSourceTest::ReadText(const std::string& name) const
{
    std::ifstream file(PathOf(name), std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::vector<std::string> SerializedFileSourceTest::FolderEntries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string SerializedFileSourceTest::Run(const std::string& source, const std::string& output)
{
    WriteText("source.json", source);
    std::string error;
    const bool written =
        WriteSerializedFileFromSource(PathOf("source.json").c_str(), PathOf(output).c_str(), error);
    EXPECT_EQ(written, error.empty()) << error;
    return error;
}

Object& SerializedFileSourceTest::ReadBack(const std::string& output, const TypeRecord& record,
                                           std::int64_t pathId)
{
    Object* object = ProduceObject(record, 0, kMemBaseObject, kCreateObjectDefault);
    m_ReadObjects.push_back(object);
    const std::string text = ReadText(output);
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.Resize(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    auto* file = new SerializedFile(kMemSerialization);
    EXPECT_EQ(
        file->InitializeRead(std::make_unique<MemoryCacheReader>(bytes), ResourceImageGroup(), 0),
        kSerializedFileLoaded);
    EXPECT_TRUE(file->HasObject(pathId)) << pathId;
    file->ReadObject(pathId, 0, false, nullptr, nullptr, *object);
    file->Release();
    return *object;
}
