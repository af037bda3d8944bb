#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"
#include "Runtime/Storage/AwakeFromLoadQueue.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
class TestManager : public RuntimeInitializeOnLoadManager
{
public:
    TestManager() : RuntimeInitializeOnLoadManager(kMemDefault, kCreateObjectDefault) {}
    ~TestManager() override = default;
};

std::vector<std::string> g_Calls;
int g_Lookups = 0;

// A small script runtime: Game.Boot (derived from Game.BootBase) and Velta.Setup.
ScriptingClass g_BootBase{"BootBase", "Game", nullptr};
ScriptingClass g_Boot{"Boot", "Game", &g_BootBase};
ScriptingClass g_Setup{"Setup", "Velta", nullptr};

const ScriptingMethod kBootMethods[] = {
    {"First", 0, [] { g_Calls.push_back("Boot.First"); }},
    {"Throws", 0, [] { throw std::runtime_error("boot failed"); }},
};
const ScriptingMethod kBaseMethods[] = {
    {"Inherited", 0, [] { g_Calls.push_back("Base.Inherited"); }}};
const ScriptingMethod kSetupMethods[] = {
    {"Early", 0, [] { g_Calls.push_back("Setup.Early"); }},
    {"Late", 0, [] { g_Calls.push_back("Setup.Late"); }},
};

const ScriptingClass* FindClass(const char* assembly, const char* classNamespace, const char* name)
{
    ++g_Lookups;
    for (const ScriptingClass* c : {&g_Boot, &g_BootBase, &g_Setup})
        if (std::strcmp(assembly, std::strcmp(c->classNamespace, "Velta") == 0 ? "VeltaEngine.dll"
                                                                               : "Game.dll") == 0 &&
            std::strcmp(c->classNamespace, classNamespace) == 0 && std::strcmp(c->name, name) == 0)
            return c;
    return nullptr;
}

template <std::size_t N>
const ScriptingMethod* FindIn(const ScriptingMethod (&methods)[N], const char* name)
{
    for (const ScriptingMethod& method : methods)
        if (std::strcmp(method.name, name) == 0)
            return &method;
    return nullptr;
}

const ScriptingMethod* FindDeclared(const ScriptingClass* c, const char* name, int)
{
    if (c == &g_Boot)
        return FindIn(kBootMethods, name);
    if (c == &g_BootBase)
        return FindIn(kBaseMethods, name);
    if (c == &g_Setup)
        return FindIn(kSetupMethods, name);
    return nullptr;
}

class RuntimeInitializeOnLoadManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        g_Lookups = 0;
        GetScriptingRuntimeLookups().findClass = &FindClass;
        GetScriptingRuntimeLookups().findDeclaredMethod = &FindDeclared;
        m_Manager.m_AssemblyNames = {"Game.dll", "VeltaEngine.dll"};
        m_Manager.m_NamespaceNames = {"Game", "Velta"};
        m_Manager.m_ClassInfos = {ClassInfo(0, 0, "Boot"), ClassInfo(1, 1, "Setup"),
                                  ClassInfo(0, 0, "Missing"), ClassInfo(5, 0, "Boot")};
        m_Manager.m_ClassMethodInfos = {
            Method(0, "First"),        Method(0, "Throws"), Method(0, "Inherited"),
            Method(1, "Early"),        Method(1, "Late"),   Method(2, "First"),
            Method(0, "NoSuchMethod"), Method(3, "First"),  Method(9, "First")};
    }
    void TearDown() override
    {
        GetScriptingRuntimeLookups() = ScriptingRuntimeLookups();
        SetManagerInSlot(kRuntimeInitializeOnLoadManagerSlot, nullptr);
    }

    static RuntimeInitializeClassInfo ClassInfo(std::int32_t assembly, std::int32_t ns,
                                                const char* name)
    {
        RuntimeInitializeClassInfo info;
        info.m_AssemblyNameIndex = assembly;
        info.m_NamespaceIndex = ns;
        info.m_ClassName = name;
        return info;
    }
    static RuntimeInitializeClassMethodInfo Method(std::int32_t classIndex, const char* name)
    {
        RuntimeInitializeClassMethodInfo info;
        info.m_ClassIndex = classIndex;
        info.m_MethodName = name;
        return info;
    }

    TestManager m_Manager;
};

TEST_F(RuntimeInitializeOnLoadManagerTest, EngineListsBeforeGameListsAndSkipsWhatIsMissing)
{
    m_Manager.m_BeforeVeltaMethodExecutionOrders = {3};
    m_Manager.m_BeforeMethodExecutionOrders = {5, 6, 7, 8, 42, -1, 1, 2, 0};
    m_Manager.m_AfterVeltaMethodExecutionOrders = {4};
    m_Manager.m_AfterMethodExecutionOrders = {0};
    {
        ScopedLogCapture capture;
        m_Manager.ExecuteMethods(RuntimeInitializeOnLoadManager::kBeforeSceneLoad);
        // The throwing method is logged and the next ones still run.
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
        EXPECT_TRUE(capture.Contains("boot failed"));
    }
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Setup.Early", "Base.Inherited", "Boot.First"}));
    g_Calls.clear();
    m_Manager.ExecuteMethods(RuntimeInitializeOnLoadManager::kAfterSceneLoad);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Setup.Late", "Boot.First"}));
}

TEST_F(RuntimeInitializeOnLoadManagerTest, SceneLoadsOfModesTwoAndFourRunTheLists)
{
    m_Manager.m_BeforeMethodExecutionOrders = {0};
    m_Manager.m_AfterMethodExecutionOrders = {4};
    AwakeFromLoadQueue loaded(kMemDefault);
    // No manager: nothing runs.
    RuntimeInitializeOnLoadManager::OnSceneLoaded(1, loaded, 2);
    EXPECT_TRUE(g_Calls.empty());

    SetManagerInSlot(kRuntimeInitializeOnLoadManagerSlot, &m_Manager);
    RuntimeInitializeOnLoadManager::InitializeClass();
    GetGlobalCallbacks().sceneObjectsLoaded.Invoke(1, loaded, 2);
    RuntimeInitializeOnLoadManager::OnSceneLoadCompleted(2);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Boot.First", "Setup.Late"}));
    g_Calls.clear();
    GetGlobalCallbacks().sceneObjectsLoaded.Invoke(1, loaded, 0);
    RuntimeInitializeOnLoadManager::OnSceneLoadCompleted(1);
    EXPECT_TRUE(g_Calls.empty());
    GetGlobalCallbacks().sceneObjectsLoaded.Invoke(1, loaded, 4);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"Boot.First"}));
    RuntimeInitializeOnLoadManager::CleanupClass();
    EXPECT_FALSE(GetGlobalCallbacks().sceneObjectsLoaded.IsRegistered(
        &RuntimeInitializeOnLoadManager::OnSceneLoaded));
}

TEST_F(RuntimeInitializeOnLoadManagerTest, EmptyTablesLookNothingUp)
{
    TestManager empty;
    empty.ExecuteMethods(RuntimeInitializeOnLoadManager::kBeforeSceneLoad);
    empty.ExecuteMethods(RuntimeInitializeOnLoadManager::kAfterSceneLoad);
    EXPECT_EQ(g_Lookups, 0);
}

std::int32_t IntAt(const dynamic_array<std::uint8_t>& bytes, std::size_t offset)
{
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

TEST_F(RuntimeInitializeOnLoadManagerTest, StoredLayoutRoundTrips)
{
    TestManager source;
    source.m_AssemblyNames = {"Game.dll"};
    source.m_ClassInfos = {ClassInfo(0, 0, "Boot")};
    source.m_ClassInfos[0].m_IsVeltaClass = true;
    source.m_ClassMethodInfos = {Method(0, "First")};
    source.m_AfterMethodExecutionOrders = {0, 0};

    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(source);
    // 1, "Game.dll"; 0 namespaces; 1 class {0, 0, "Boot", 0, 0, true + padding};
    // 1 method {0, "First" + padding, 0}; then the four lists.
    const std::int32_t expectedInts[] = {1, 8};
    EXPECT_EQ(IntAt(bytes, 0), expectedInts[0]);
    EXPECT_EQ(IntAt(bytes, 4), expectedInts[1]);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "Game.dll", 8), 0);
    EXPECT_EQ(IntAt(bytes, 16), 0); // namespaces
    EXPECT_EQ(IntAt(bytes, 20), 1); // classes
    EXPECT_EQ(IntAt(bytes, 32), 4); // "Boot"
    EXPECT_EQ(bytes[48], 1);        // m_IsVeltaClass
    EXPECT_EQ(IntAt(bytes, 52), 1); // methods
    EXPECT_EQ(IntAt(bytes, 60), 5); // "First"
    EXPECT_EQ(IntAt(bytes, 72), 0); // m_OrderNumber
    EXPECT_EQ(IntAt(bytes, 76), 0); // before (engine)
    EXPECT_EQ(IntAt(bytes, 88), 2); // after (game)
    EXPECT_EQ(bytes.size(), 100u);

    TestManager copy;
    EXPECT_EQ(ReadObjectBytes(copy, bytes), bytes.size());
    ASSERT_EQ(copy.m_ClassInfos.size(), 1u);
    EXPECT_STREQ(copy.m_ClassInfos[0].m_ClassName.c_str(), "Boot");
    EXPECT_TRUE(copy.m_ClassInfos[0].m_IsVeltaClass);
    EXPECT_EQ(copy.m_AfterMethodExecutionOrders, (std::vector<std::int32_t>{0, 0}));

    TypeTree tree;
    TypeTreeBuildTransfer build(tree, 0, nullptr, 0);
    BuildTypeTreeUnderRoot(source, build);
    EXPECT_STREQ(tree.Root().FindChildByPath("m_ClassInfos.Array.data").Type(), "ClassInfo");
    EXPECT_STREQ(tree.Root().FindChildByPath("m_ClassMethodInfos.Array.data").Type(),
                 "ClassMethodInfo");
    TestManager safe;
    SafeReadObjectBytes(safe, tree, bytes);
    ASSERT_EQ(safe.m_ClassMethodInfos.size(), 1u);
    EXPECT_STREQ(safe.m_ClassMethodInfos[0].m_MethodName.c_str(), "First");
    EXPECT_EQ(safe.m_AfterMethodExecutionOrders.size(), 2u);
}
} // namespace
