// Script components in writer sources: their fields go through the engine's script-field write,
// and sources that give them wrong values are refused with one message.
#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/String.h"
#include "ScriptApi/VeltaEngine/GameObject.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/Vector3.h"
#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Serialization/ScriptSerialization/TransferScriptInstance.h"
#include "Runtime/Serialization/TransferFlags.h"
#include "Runtime/Serialization/TypeTree/ConverterRegistry.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Storage/FileSystem/FileSystemRegistry.h"
#include "Runtime/Storage/PersistentManager.h"
#include "Runtime/Storage/SerializedFile/SerializedFile.h"
#include "Runtime/Storage/SerializedFile/SerializedFileFormat.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"
#include "tools/serialized-file-writer/WriterScriptRuntime.h"

#include <algorithm>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

namespace WriterTests
{
class WriterInner : public Quenix::Object
{
    QUENIX_CLASS(WriterInner, Quenix::Object);

public:
    std::int32_t value = 0;
};

const Quenix::ClassInfo& WriterInner::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&WriterInner::value, "value")};
    static const ClassInfo info =
        DescribeClass<WriterInner>("WriterTests", "WriterInner", fields, Flags(kClassSerializable));
    return info;
}

class WriterSample : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(WriterSample, VeltaEngine::QuenixBehaviour);

public:
    std::int32_t count = 0;
    Quenix::String label;
    Quenix::Array<float> weights;
    Quenix::List<std::int32_t> steps;
    VeltaEngine::Vector3 offset;
    Quenix::Ref<WriterInner> inner;
    Quenix::Ref<VeltaEngine::GameObject> target;
};

const Quenix::ClassInfo& WriterSample::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&WriterSample::count, "count"),
        DescribeField(&WriterSample::label, "label"),
        DescribeField(&WriterSample::weights, "weights"),
        DescribeField(&WriterSample::steps, "steps"),
        DescribeField(&WriterSample::offset, "offset"),
        DescribeField(&WriterSample::inner, "inner"),
        DescribeField(&WriterSample::target, "target"),
    };
    static const ClassInfo info =
        DescribeClass<WriterSample>("WriterTests", "WriterSample", fields);
    return info;
}
// WriterSample as a later version of the game has it: "count" widened to a float, "label"
// renamed to "title", "inner" and "target" dropped, "extra" new.
class WriterSampleLater : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(WriterSampleLater, VeltaEngine::QuenixBehaviour);

public:
    float count = 0;
    Quenix::String title;
    Quenix::Array<float> weights;
    Quenix::List<std::int32_t> steps;
    VeltaEngine::Vector3 offset;
    std::int32_t extra = 5;
};

const Quenix::ClassInfo& WriterSampleLater::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&WriterSampleLater::count, "count"),
        DescribeField(&WriterSampleLater::title, "title"),
        DescribeField(&WriterSampleLater::weights, "weights"),
        DescribeField(&WriterSampleLater::steps, "steps"),
        DescribeField(&WriterSampleLater::offset, "offset"),
        DescribeField(&WriterSampleLater::extra, "extra"),
    };
    static const ClassInfo info = DescribeClass<WriterSampleLater>("WriterTests", "WriterSampleLater", fields);
    return info;
}
} // namespace WriterTests

namespace
{
class ScriptComponentSourceTest : public SerializedFileSourceTest
{
protected:
    void SetUp() override
    {
        Quenix::Image& image = Quenix::RegisterImage("Game.dll");
        if (image.FindClass("WriterTests", "WriterSample") == nullptr)
        {
            image.AddClass(WriterTests::WriterInner::StaticClass());
            image.AddClass(WriterTests::WriterSample::StaticClass());
            image.AddClass(WriterTests::WriterSampleLater::StaticClass());
        }
        SerializedFileSourceTest::SetUp();
    }
};

// A script, a game object and a behaviour of WriterSample with the script fields given.
std::string BehaviourSource(const std::string& scriptFields,
                            const std::string& className = "WriterSample",
                            const std::string& externals = "")
{
    return "{" + externals +
           "\"objects\": ["
           "{\"pathID\": 1, \"class\": \"QuenixScript\", \"fields\": {\"m_Name\": \"S\", "
           "\"m_ClassName\": \"" +
           className +
           "\", \"m_Namespace\": \"WriterTests\", \"m_AssemblyName\": \"Game.dll\"}},"
           "{\"pathID\": 2, \"class\": \"GameObject\", \"fields\": {\"m_Name\": \"Holder\", "
           "\"m_IsActive\": true,"
           " \"m_Component\": [{\"component\": 3}]}},"
           "{\"pathID\": 3, \"class\": \"QuenixBehaviour\", \"fields\": {\"m_GameObject\": 2, "
           "\"m_Enabled\": 1,"
           " \"m_Script\": 1}, \"scriptFields\": " +
           scriptFields + "}]}";
}

// The script field bytes as the engine's binary layout stores them, built by hand.
class Bytes
{
public:
    Bytes& Int(std::int32_t value) { return Put(&value, 4); }
    Bytes& Long(std::int64_t value) { return Put(&value, 8); }
    Bytes& Float(float value) { return Put(&value, 4); }
    Bytes& Text(const char* text)
    {
        Int(static_cast<std::int32_t>(std::strlen(text)));
        Put(text, std::strlen(text));
        while (m_Bytes.size() % 4 != 0)
            m_Bytes.push_back('\0');
        return *this;
    }
    const std::string& Get() const { return m_Bytes; }

private:
    Bytes& Put(const void* data, std::size_t size)
    {
        m_Bytes.append(static_cast<const char*>(data), size);
        return *this;
    }
    std::string m_Bytes;
};

bool Contains(const std::string& haystack, const std::string& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
           haystack.end();
}
} // namespace

TEST_F(ScriptComponentSourceTest, ScriptFieldsAreStoredInTheEnginesBinaryLayout)
{
    ASSERT_EQ(
        Run(BehaviourSource("{\"count\": 7, \"label\": \"abcde\", \"weights\": [0.5, 2],"
                            " \"steps\": [3, 1, 4], \"offset\": {\"x\": 1, \"y\": 2, \"z\": 3},"
                            " \"inner\": {\"value\": 5}, \"target\": 2}")),
        "");
    const std::string expected = Bytes()
                                     .Int(7)
                                     .Text("abcde")
                                     .Int(2)
                                     .Float(0.5f)
                                     .Float(2.0f)
                                     .Int(3)
                                     .Int(3)
                                     .Int(1)
                                     .Int(4)
                                     .Float(1)
                                     .Float(2)
                                     .Float(3)
                                     .Int(5)
                                     .Int(0)
                                     .Long(2)
                                     .Get();
    EXPECT_TRUE(Contains(ReadText("out"), expected));
}

TEST_F(ScriptComponentSourceTest, FieldsLeftOutKeepTheScriptsDefaults)
{
    ASSERT_EQ(Run(BehaviourSource("{\"count\": -3}")), "");
    // The label stays null and is stored empty, the arrays empty, the reference none.
    const std::string expected =
        Bytes().Int(-3).Int(0).Int(0).Int(0).Float(0).Float(0).Float(0).Int(0).Int(0).Long(0).Get();
    EXPECT_TRUE(Contains(ReadText("out"), expected));
}

TEST_F(ScriptComponentSourceTest, BadScriptFieldsAreRefusedWithOneMessage)
{
    struct Case
    {
        const char* what;
        std::string source;
        std::string message;
    };
    const std::string where = "object pathID 3 (QuenixBehaviour), ";
    const std::vector<Case> cases = {
        {"script fields on another class",
         "{\"objects\": [{\"pathID\": 1, \"class\": \"GameObject\", \"scriptFields\": {}}]}",
         "objects[0] (pathID 1): \"scriptFields\" are given only to a QuenixBehaviour"},
        {"script fields that are not an object", BehaviourSource("[]"),
         where + "\"scriptFields\" must be an object of field values"},
        {"an unknown field", BehaviourSource("{\"cuont\": 1}"),
         where + "script field \"cuont\": unknown field of WriterTests.WriterSample"},
        {"a string for an int", BehaviourSource("{\"count\": \"7\"}"),
         where + "script field \"count\": expected an integer within the range of int"},
        {"an int out of range", BehaviourSource("{\"count\": 4294967296}"),
         where + "script field \"count\": expected an integer within the range of int"},
        {"a wrong element", BehaviourSource("{\"weights\": [1, true]}"),
         where + "script field \"weights[1]\": expected a number"},
        {"an unknown nested field", BehaviourSource("{\"inner\": {\"valeu\": 1}}"),
         where + "script field \"inner.valeu\": unknown field of WriterTests.WriterInner"},
        {"a reference to no object", BehaviourSource("{\"target\": 9}"),
         where + "script field \"target\": no object of the source has pathID 9"},
        {"a reference to another class", BehaviourSource("{\"target\": 3}"),
         where + "script field \"target\": pathID 3 is a QuenixBehaviour, not a GameObject"},
        {"a reference into a file the source does not name",
         BehaviourSource("{\"target\": {\"m_FileID\": 2, \"m_PathID\": 1}}", "WriterSample",
                         "\"externals\": [\"other.assets\"], "),
         where + "script field \"target\": m_FileID 2 names no external file of the source"},
        {"a script after its behaviour",
         "{\"objects\": [{\"pathID\": 3, \"class\": \"QuenixBehaviour\", \"fields\": {\"m_Script\": 4}},"
         " {\"pathID\": 4, \"class\": \"QuenixScript\"}]}",
         where + "field \"m_Script\": the script (pathID 4) must have a lower pathID than its behaviour, so "
                 "that it is loaded first"},
        {"a script of no class", BehaviourSource("{\"count\": 1}", "NoSuchClass"),
         where.substr(0, where.size() - 2) + ": \"scriptFields\" need an m_Script that names a "
                                             "script of a class of the script assemblies"},
    };
    for (const Case& bad : cases)
    {
        SCOPED_TRACE(bad.what);
        EXPECT_EQ(Run(bad.source), PathOf("source.json") + ": " + bad.message);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"source.json"});
    }
}

TEST_F(ScriptComponentSourceTest, AReferenceIntoAnotherFileIsStoredAsItsFileAndPathId)
{
    ASSERT_EQ(Run(BehaviourSource("{\"target\": {\"m_FileID\": 1, \"m_PathID\": 77}}",
                                  "WriterSample", "\"externals\": [\"other.assets\"], ")),
              "");
    EXPECT_TRUE(Contains(ReadText("out"), Bytes().Int(0).Int(1).Long(77).Get()));
}

// A file that the writer made with one version of a script class is read by a later version of
// the class through the type tree stored in the file.
TEST_F(ScriptComponentSourceTest, ALaterVersionOfTheScriptReadsTheStoredFieldsThroughTheStoredTree)
{
    ASSERT_EQ(Run(BehaviourSource("{\"count\": 7, \"label\": \"abcde\", \"weights\": [0.5, 2],"
                                  " \"steps\": [3, 1, 4], \"offset\": {\"x\": 1, \"y\": 2, \"z\": 3},"
                                  " \"inner\": {\"value\": 5}}")),
              "");
    RegisterBuiltinConverters(); // as the player's start-up does
    RegisterRenamedField("WriterSampleLater", "label", "title");
    const std::string text = ReadText("out");
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    bytes.Resize(text.size());
    std::memcpy(bytes.data(), text.data(), text.size());
    auto* file = new SerializedFile(kMemSerialization);
    struct Release
    {
        SerializedFile* file;
        ~Release() { file->Release(); }
    } release{file};
    ASSERT_EQ(file->InitializeRead(std::make_unique<MemoryCacheReader>(bytes), ResourceImageGroup(), 0),
              kSerializedFileLoaded);
    Object& stored = ReadBack<QuenixBehaviour>("out", 3);
    const TypeTree* tree = nullptr;
    file->ReadObject(3, 0, false, &tree, nullptr, stored);
    ASSERT_NE(tree, nullptr);
    const auto entry = std::find_if(file->Objects().begin(), file->Objects().end(),
                                    [](const SerializedObjectEntry& e) { return e.localIdentifierInFile == 3; });
    ASSERT_NE(entry, file->Objects().end());

    WriterScriptRuntime runtime;
    ASSERT_TRUE(runtime.IsStarted());
    {
        Quenix::Ref<WriterTests::WriterSampleLater> later = Quenix::New<WriterTests::WriterSampleLater>();
        MemoryCacheReader reader(bytes);
        TypeTreeSafeReadTransfer transfer;
        const std::uint64_t start = entry->byteStart; // in the whole file
        transfer.SetupRead(tree->Root(), start, entry->byteSize, kTransferSerializedFileReferences, kMemTempAlloc)
            .InitRead(reader, start, entry->byteSize);
        ASSERT_NE(transfer.BeginNode("Base", "QuenixBehaviour", nullptr, 0), kSafeReadFieldAbsent);
        TransferScriptInstance(transfer, later.Get(), &WriterTests::WriterSampleLater::StaticClass(), nullptr);
        transfer.EndNode();
        transfer.GetCachedReader().EndRead();

        EXPECT_EQ(later->count, 7.0f);
        EXPECT_EQ(Quenix::ToUtf8(later->title), "abcde");
        ASSERT_EQ(later->weights.Length(), 2u);
        EXPECT_EQ(later->weights[1], 2.0f);
        ASSERT_EQ(later->steps.Count(), 3);
        EXPECT_EQ(later->steps[2], 4);
        EXPECT_EQ(later->offset.z, 3.0f);
        EXPECT_EQ(later->extra, 5);
    }
}

// A scene file is read in path order: the game object's read makes its behaviour before the
// script after it is loaded. The behaviour's stored tree matches its script's class, so the
// behaviour is still read by the stream read, not guided by its tree.
TEST_F(ScriptComponentSourceTest, ABehaviourOfTheWritersVersionIsReadByTheStreamRead)
{
    const std::string source =
        "{\"objects\": ["
        "{\"pathID\": 1, \"class\": \"GameObject\", \"fields\": {\"m_Name\": \"Holder\", \"m_IsActive\": true,"
        " \"m_Component\": [{\"component\": 3}]}},"
        "{\"pathID\": 2, \"class\": \"QuenixScript\", \"fields\": {\"m_Name\": \"S\", \"m_ClassName\": "
        "\"WriterSample\", \"m_Namespace\": \"WriterTests\", \"m_AssemblyName\": \"Game.dll\"}},"
        "{\"pathID\": 3, \"class\": \"QuenixBehaviour\", \"fields\": {\"m_GameObject\": 1, \"m_Enabled\": 1,"
        " \"m_Script\": 2}, \"scriptFields\": {\"count\": 7, \"label\": \"abcde\"}}]}";
    ASSERT_EQ(Run(source), "");

    // As the player's start-up does: the classes' hooks, and a file system for the manager.
    struct ClassesAndFiles
    {
        bool ownFileSystem = FileSystemInstance() == nullptr;
        ClassesAndFiles()
        {
            GetTypeRegistry()->InitializeAllClasses();
            if (ownFileSystem)
                FileSystemRegistry::Create();
        }
        ~ClassesAndFiles()
        {
            DestroyPersistentManager();
            if (ownFileSystem)
                FileSystemRegistry::Destroy();
            GetTypeRegistry()->CleanupAllClasses();
        }
    } classesAndFiles;
    {
        WriterScriptRuntime runtime;
        ASSERT_TRUE(runtime.IsStarted());
        PersistentManager& manager = GetPersistentManager();
        const std::string path = PathOf("out");
        ASSERT_FALSE(manager.LoadFileCompletely(path));
        SerializedFile* file = manager.FindSerializedFile(path);
        ASSERT_NE(file, nullptr);
        const auto entry = std::find_if(file->Objects().begin(), file->Objects().end(),
                                        [](const SerializedObjectEntry& e) { return e.localIdentifierInFile == 3; });
        ASSERT_NE(entry, file->Objects().end());
        EXPECT_EQ(file->Types()[entry->typeIndex].layoutDiffers, 0);

        auto* behaviour = dynamic_cast<QuenixBehaviour*>(
            InstanceIdToObject(manager.PathAndLocalIdToInstanceId(path, 3)));
        ASSERT_NE(behaviour, nullptr);
        auto* fields = static_cast<WriterTests::WriterSample*>(behaviour->GetInstance());
        ASSERT_NE(fields, nullptr);
        EXPECT_EQ(fields->count, 7);
        EXPECT_EQ(Quenix::ToUtf8(fields->label), "abcde");
        for (std::int64_t pathId : {3, 1, 2})
            DeleteObjectAndFree(InstanceIdToObject(manager.PathAndLocalIdToInstanceId(path, pathId)));
    }
}
