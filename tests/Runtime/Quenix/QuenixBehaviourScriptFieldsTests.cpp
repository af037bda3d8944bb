#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/Behaviours/CloneObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "Runtime/Quenix/QuenixScript.h"
#include "Runtime/Scripting/ActivationOverrideTable.h"
#include "Runtime/Storage/SerializedFile/ReportSerializationMismatch.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"
#include "ScriptApi/VeltaEngine/ScriptableObject.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

namespace Game
{
// A script asset with serialized fields, hosted by a behaviour without a game object.
class FieldHolderAsset : public VeltaEngine::ScriptableObject
{
    QUENIX_CLASS(FieldHolderAsset, VeltaEngine::ScriptableObject);

public:
    std::int32_t score = 0;
    Quenix::String title;
    Quenix::Array<float> weights;
    std::int32_t transientCount = 0;
};

const Quenix::ClassInfo& FieldHolderAsset::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&FieldHolderAsset::score, "score"),
        DescribeField(&FieldHolderAsset::title, "title", kFieldPrivate | kSerializeField),
        DescribeField(&FieldHolderAsset::weights, "weights"),
        DescribeField(&FieldHolderAsset::transientCount, "transientCount", kFieldPublic | kFieldNotSerialized),
    };
    static const ClassInfo info = DescribeClass<FieldHolderAsset>("", "FieldHolderAsset", fields);
    return info;
}
} // namespace Game

namespace
{
class BehaviourScriptFieldsTest : public BehaviourTest
{
protected:
    void SetUp() override
    {
        Quenix::Image& image = Quenix::RegisterImage("BehaviourTests.dll");
        if (image.FindClass("", "FieldHolderAsset") == nullptr)
            image.AddClass(Game::FieldHolderAsset::StaticClass());
        BehaviourTest::SetUp();
    }
    void TearDown() override
    {
        for (QuenixBehaviour* host : m_Hosts)
            DeleteObjectAndFree(host);
        BehaviourTest::TearDown();
    }

    QuenixBehaviour* MakeHost()
    {
        auto* host = static_cast<QuenixBehaviour*>(ProduceComponent(QuenixBehaviour::s_TypeRecord, nullptr));
        host->SetScriptClass(TestClass("FieldHolderAsset"));
        m_Hosts.push_back(host);
        return host;
    }

    static Game::FieldHolderAsset& Fields(QuenixBehaviour& host)
    {
        return *static_cast<Game::FieldHolderAsset*>(host.GetInstance());
    }

    static dynamic_array<std::uint8_t> Write(QuenixBehaviour& host)
    {
        dynamic_array<std::uint8_t> storage;
        MemoryCacheWriter writer(storage);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(writer);
        host.TransferWrite(transfer);
        transfer.GetCachedWriter().CompleteWriting();
        return storage;
    }

    static void Read(dynamic_array<std::uint8_t>& storage, QuenixBehaviour& host)
    {
        MemoryCacheReader reader(storage);
        StreamReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(reader, 0, storage.size());
        host.TransferRead(transfer);
        EXPECT_EQ(transfer.GetCachedReader().EndRead(), storage.size());
    }

    std::vector<QuenixBehaviour*> m_Hosts;
};
} // namespace

TEST_F(BehaviourScriptFieldsTest, TheScriptInstancesFieldsFollowTheBehavioursOwnFields)
{
    QuenixBehaviour* source = MakeHost();
    ASSERT_NE(source->GetInstance(), nullptr);
    Fields(*source).score = 41;
    Fields(*source).title = Quenix::String::FromUtf8("Opening day");
    Fields(*source).weights = Quenix::Array<float>::New(2);
    Fields(*source).weights[1] = 0.75f;
    Fields(*source).transientCount = 5;
    dynamic_array<std::uint8_t> bytes = Write(*source);

    QuenixBehaviour* copy = MakeHost();
    Read(bytes, *copy);
    Game::FieldHolderAsset& read = Fields(*copy);
    EXPECT_EQ(read.score, 41);
    EXPECT_EQ(Quenix::ToUtf8(read.title), "Opening day");
    ASSERT_EQ(read.weights.Length(), 2);
    EXPECT_EQ(read.weights[1], 0.75f);
    EXPECT_EQ(read.transientCount, 0);
}

TEST_F(BehaviourScriptFieldsTest, ABehaviourWithoutInstanceStoresOnlyItsOwnFields)
{
    auto* bare = static_cast<QuenixBehaviour*>(ProduceComponent(QuenixBehaviour::s_TypeRecord, nullptr));
    m_Hosts.push_back(bare);
    QuenixBehaviour* host = MakeHost();
    Fields(*host).score = 3;
    EXPECT_LT(Write(*bare).size(), Write(*host).size());
}

TEST_F(BehaviourScriptFieldsTest, TheLayoutMismatchMessageNamesTheScriptWhenItIsLoaded)
{
    QuenixBehaviour* host = MakeHost();
    ReportSerializationMismatch(&QuenixBehaviour::s_TypeRecord, 8, 4, *host, nullptr);
    EXPECT_EQ(EntriesContaining("A script behaviour (script unknown or not yet loaded) has a different").size(), 1u);

    QuenixScript* script = CreateQuenixScriptForClass(TestClass("FieldHolderAsset"));
    ASSERT_NE(script, nullptr);
    host->SetScript(PPtr<QuenixScript>(script));
    ReportSerializationMismatch(&QuenixBehaviour::s_TypeRecord, 8, 4, *host, nullptr);
    EXPECT_EQ(EntriesContaining("A script behaviour (probably FieldHolderAsset?) has a different serialization "
                                "layout when loading. (Read 4 bytes but expected 8 bytes)")
                  .size(),
              1u);
    host->SetScript(PPtr<QuenixScript>());
    DeleteObjectAndFree(script);
}

TEST_F(BehaviourScriptFieldsTest, ALoadedBehaviourActivatesInItsScriptsExecutionOrder)
{
    QuenixBehaviour* host = MakeHost();
    const std::uint32_t typeIndex = QuenixBehaviour::s_TypeRecord.runtimeTypeIndex;
    EXPECT_EQ(ExecutionOrderOf(host->GetInstanceID(), typeIndex),
              ActivationOverrideTable::Instance().Get(typeIndex).executionOrder);
    QuenixScript* script = CreateQuenixScriptForClass(TestClass("FieldHolderAsset"));
    script->SetExecutionOrder(-50);
    host->SetScript(PPtr<QuenixScript>(script));
    EXPECT_EQ(ExecutionOrderOf(host->GetInstanceID(), typeIndex), -50);
    host->SetScript(PPtr<QuenixScript>());
    DeleteObjectAndFree(script);
}

TEST_F(BehaviourScriptFieldsTest, ACloneIsBoundToItsSourcesScriptBeforeItsDataIsCopied)
{
    QuenixBehaviour* source = MakeHost();
    LockObjectMap();
    Object* copy = ProduceClone(*source);
    UnlockObjectMap();
    ASSERT_NE(copy, nullptr);
    auto* behaviour = static_cast<QuenixBehaviour*>(copy);
    m_Hosts.push_back(behaviour);
    EXPECT_EQ(behaviour->GetScriptClass(), source->GetScriptClass());
    EXPECT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_NE(behaviour->GetInstance(), source->GetInstance());
}

TEST_F(BehaviourScriptFieldsTest, ReadingAnotherScriptRebuildsTheInstanceBeforeItsFieldsAreRead)
{
    QuenixScript* script = CreateQuenixScriptForClass(TestClass("FieldHolderAsset"));
    ASSERT_NE(script, nullptr);
    QuenixBehaviour* source = MakeHost();
    source->SetScript(PPtr<QuenixScript>(script));
    Fields(*source).score = 17;
    dynamic_array<std::uint8_t> bytes = Write(*source);

    auto* target = static_cast<QuenixBehaviour*>(ProduceComponent(QuenixBehaviour::s_TypeRecord, nullptr));
    m_Hosts.push_back(target);
    EXPECT_EQ(target->GetInstance(), nullptr);
    Read(bytes, *target);
    EXPECT_EQ(target->m_Script.GetInstanceID(), script->GetInstanceID());
    ASSERT_NE(target->GetInstance(), nullptr);
    EXPECT_EQ(Fields(*target).score, 17);
    source->SetScript(PPtr<QuenixScript>());
    target->SetScript(PPtr<QuenixScript>());
    DeleteObjectAndFree(script);
}

TEST_F(BehaviourScriptFieldsTest, ACloneKeepsTheScriptFieldsOfItsSource)
{
    QuenixBehaviour* source = MakeHost();
    Fields(*source).score = 99;
    Fields(*source).title = Quenix::String::FromUtf8("Prefab");
    Object* copy = CloneObject(*source);
    ASSERT_NE(copy, nullptr);
    auto* behaviour = static_cast<QuenixBehaviour*>(copy);
    m_Hosts.push_back(behaviour);
    ASSERT_NE(behaviour->GetInstance(), nullptr);
    EXPECT_NE(behaviour->GetInstance(), source->GetInstance());
    EXPECT_EQ(Fields(*behaviour).score, 99);
    EXPECT_EQ(Quenix::ToUtf8(Fields(*behaviour).title), "Prefab");
}
