#include "ObjectTestFixture.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/MessageParameterTypes.h"

#include <thread>

namespace
{
using TypeRegistryTest = ObjectModelTest;

TEST_F(TypeRegistryTest, ObjectRootsOneContiguousBlockWithThePseudoTypesAfterIt)
{
    const TypeRecord& object = Object::s_TypeRecord;
    EXPECT_EQ(object.runtimeTypeIndex, 0u);
    // Every class lies in Object's block; the thirteen message parameter pseudo-types follow it.
    EXPECT_EQ(object.descendantCount + 13u, RuntimeTypeRecordCount());
    EXPECT_GE(MessageParameterTypes::Int.runtimeTypeIndex, object.descendantCount);
    // A class's block holds its descendants: EditorExtension > NamedObject > TestAsset.
    const auto inBlock = [](const TypeRecord& type, const TypeRecord& base)
    { return type.runtimeTypeIndex - base.runtimeTypeIndex < base.descendantCount; };
    EXPECT_TRUE(inBlock(NamedObject::s_TypeRecord, EditorExtension::s_TypeRecord));
    EXPECT_TRUE(inBlock(TestAsset::s_TypeRecord, NamedObject::s_TypeRecord));
    EXPECT_FALSE(inBlock(EditorExtension::s_TypeRecord, NamedObject::s_TypeRecord));
    EXPECT_EQ(NamedObject::s_TypeRecord.runtimeTypeIndex + 1,
              TestAsset::s_TypeRecord.runtimeTypeIndex);
    EXPECT_EQ(TestSpecialAsset::s_TypeRecord.descendantCount, 1u);
    for (std::uint32_t i = 0; i < RuntimeTypeRecordCount(); ++i)
        EXPECT_EQ(RuntimeTypeRecordAt(i)->runtimeTypeIndex, i);
}

TEST_F(TypeRegistryTest, SiblingsAreNumberedByClassName)
{
    static TypeRecord zebra, apple, mango;
    RegisterTestClass(zebra, &NamedObject::s_TypeRecord, nullptr, "Zebra", 90010);
    RegisterTestClass(apple, &NamedObject::s_TypeRecord, nullptr, "Apple", 90011);
    RegisterTestClass(mango, &NamedObject::s_TypeRecord, nullptr, "Mango", 90012);
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    EXPECT_LT(apple.runtimeTypeIndex, mango.runtimeTypeIndex);
    EXPECT_LT(mango.runtimeTypeIndex, TestAsset::s_TypeRecord.runtimeTypeIndex);
    EXPECT_LT(TestAsset::s_TypeRecord.runtimeTypeIndex, zebra.runtimeTypeIndex);
    EXPECT_EQ(NamedObject::s_TypeRecord.descendantCount, 6u);
}

TEST_F(TypeRegistryTest, ABaseThatNeverRegisteredStillHasItsTableEntry)
{
    static TypeRecord missingBase, orphan;
    missingBase.base = &Object::s_TypeRecord;
    RegisterTestClass(orphan, &missingBase, nullptr, "Orphan", 90060);
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    ASSERT_NE(missingBase.runtimeTypeIndex, kRuntimeTypeIndexUnassigned);
    EXPECT_EQ(RuntimeTypeRecordAt(missingBase.runtimeTypeIndex), &missingBase);
    EXPECT_TRUE(orphan.IsDerivedFrom(missingBase));
    EXPECT_TRUE(orphan.IsDerivedFrom(Object::s_TypeRecord));
}

TEST_F(TypeRegistryTest, TypeTestsFollowTheHierarchy)
{
    struct Case
    {
        const TypeRecord* type;
        const TypeRecord* ancestor;
        bool derived;
    };
    const Case cases[] = {
        {&TestSpecialAsset::s_TypeRecord, &Object::s_TypeRecord, true},
        {&TestSpecialAsset::s_TypeRecord, &NamedObject::s_TypeRecord, true},
        {&TestAsset::s_TypeRecord, &TestSpecialAsset::s_TypeRecord, false},
        {&NamedObject::s_TypeRecord, &NamedObject::s_TypeRecord, true},
        {&MessageParameterTypes::Int, &Object::s_TypeRecord, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type->IsDerivedFrom(*c.ancestor), c.derived)
            << c.type->className << " from " << c.ancestor->className;
}

TEST_F(TypeRegistryTest, UnindexedClassesFailEveryTypeTest)
{
    static TypeRecord editorOnly;
    ClassRegistrationDescriptor descriptor;
    descriptor.fields.base = &Object::s_TypeRecord;
    descriptor.fields.className = "EditorOnlyThing";
    descriptor.fields.persistentTypeId = 90020;
    descriptor.fields.isEditorOnly = true;
    descriptor.record = &editorOnly;
    GetTypeRegistry()->Register(descriptor);
    GetTypeRegistry()->AssignRuntimeTypeIndices();

    EXPECT_EQ(editorOnly.runtimeTypeIndex, kRuntimeTypeIndexUnassigned);
    EXPECT_FALSE(editorOnly.IsDerivedFrom(Object::s_TypeRecord));
    EXPECT_EQ(FindTypeByName("EditorOnlyThing"), nullptr);
    EXPECT_EQ(FindTypeByPersistentId(90020), &editorOnly);

    const TypeRecord* placeholder = FindOrCreateUnregisteredType(5555);
    EXPECT_FALSE(placeholder->IsDerivedFrom(Object::s_TypeRecord));
    EXPECT_FALSE(Object::s_TypeRecord.HasDescendantIndex(placeholder->runtimeTypeIndex));
}

TEST_F(TypeRegistryTest, FindsTypesByNameExactlyOrIgnoringCase)
{
    EXPECT_EQ(FindTypeByName("NamedObject"), &NamedObject::s_TypeRecord);
    EXPECT_EQ(FindTypeByName("namedobject"), nullptr);
    EXPECT_EQ(FindTypeByName("namedobject", kFindTypeCaseInsensitive), &NamedObject::s_TypeRecord);
    EXPECT_EQ(FindTypeByName("NoSuchClass", kFindTypeCaseInsensitive), nullptr);
    EXPECT_EQ(FindTypeByName(nullptr), nullptr);
    EXPECT_EQ(FindTypeByPersistentId(130), &NamedObject::s_TypeRecord);
    EXPECT_EQ(FindTypeByPersistentId(100011), &MessageParameterTypes::Void);
    EXPECT_EQ(FindTypeByPersistentId(4242), nullptr);
}

TEST_F(TypeRegistryTest, DuplicateClassIdIsReportedAndTheNewRecordWins)
{
    static TypeRecord impostor;
    ScopedLogCapture capture;
    RegisterTestClass(impostor, &Object::s_TypeRecord, nullptr, "Impostor", 130);
    EXPECT_TRUE(capture.Contains(
        "ClassID 130 (Impostor) conflicts with that of another class (NamedObject). Please "
        "resolve the conflict."));
    EXPECT_EQ(FindTypeByPersistentId(130), &impostor);
}

TEST_F(TypeRegistryTest, CollectsDerivedTypesWithOrWithoutAbstractOnes)
{
    std::vector<const TypeRecord*> all;
    CollectDerivedTypes(NamedObject::s_TypeRecord, all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], &NamedObject::s_TypeRecord);

    std::vector<const TypeRecord*> concrete;
    CollectDerivedTypes(NamedObject::s_TypeRecord, concrete, kCollectConcreteDerivedTypes);
    EXPECT_EQ(concrete.size(), 2u);

    std::vector<const TypeRecord*> sealed;
    CollectDerivedTypes(TestSpecialAsset::s_TypeRecord, sealed);
    EXPECT_EQ(sealed, std::vector<const TypeRecord*>{&TestSpecialAsset::s_TypeRecord});

    static TypeRecord abstractLeaf;
    RegisterTestClass(abstractLeaf, &NamedObject::s_TypeRecord, &ProduceNothing, "AbstractLeaf",
                      90030, true);
    GetTypeRegistry()->AssignRuntimeTypeIndices();
    std::vector<const TypeRecord*> none;
    CollectDerivedTypes(abstractLeaf, none, kCollectConcreteDerivedTypes);
    EXPECT_TRUE(none.empty());
}

TEST_F(TypeRegistryTest, PlaceholdersAreCreatedOnceEvenFromManyThreads)
{
    const TypeRecord* first = FindOrCreateUnregisteredType(7777);
    EXPECT_EQ(FindOrCreateUnregisteredType(7777), first);
    EXPECT_STREQ(first->className, "[UNREGISTERED]");
    EXPECT_EQ(first->persistentTypeId, 7777);
    EXPECT_EQ(first->size, -1);

    const TypeRecord* results[4] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&results, i] { results[i] = FindOrCreateUnregisteredType(8888); });
    for (std::thread& thread : threads)
        thread.join();
    for (const TypeRecord* result : results)
        EXPECT_EQ(result, results[0]);
}

std::vector<int>* g_HookCalls = nullptr;

TEST_F(TypeRegistryTest, ClassHooksRunInAscendingClassIdOrder)
{
    std::vector<int> calls;
    g_HookCalls = &calls;
    static TypeRecord high, low;
    for (auto [record, id] : {std::pair{&high, 90050}, std::pair{&low, 90040}})
    {
        ClassRegistrationDescriptor descriptor;
        descriptor.fields.base = &Object::s_TypeRecord;
        descriptor.fields.className = id == 90050 ? "High" : "Low";
        descriptor.fields.persistentTypeId = id;
        descriptor.record = record;
        if (id == 90050)
        {
            descriptor.initializeClass = [] { g_HookCalls->push_back(50); };
            descriptor.cleanupClass = [] { g_HookCalls->push_back(-50); };
        }
        else
        {
            descriptor.initializeClass = [] { g_HookCalls->push_back(40); };
            descriptor.postInitializeClass = [] { g_HookCalls->push_back(140); };
        }
        GetTypeRegistry()->Register(descriptor);
    }
    GetTypeRegistry()->InitializeAllClasses();
    GetTypeRegistry()->PostInitializeAllClasses();
    GetTypeRegistry()->CleanupAllClasses();
    EXPECT_EQ(calls, (std::vector<int>{40, 50, 140, -50}));
    g_HookCalls = nullptr;
}
} // namespace
