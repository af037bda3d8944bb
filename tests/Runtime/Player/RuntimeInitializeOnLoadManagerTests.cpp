#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/GlobalCallbacks.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/ObjectTransferRoot.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"
#include "Runtime/Scripting/ScriptingRuntime.h"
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

// A small script library: Game.Boot (derived from Game.BootBase) in "Game.dll" and
// Velta.Setup in "VeltaEngine.dll".
class BootBase : public Quenix::Object
{
    QUENIX_CLASS(BootBase, Quenix::Object);

public:
    static void Inherited() { g_Calls.push_back("Base.Inherited"); }
};

class Boot : public BootBase
{
    QUENIX_CLASS(Boot, BootBase);

public:
    static void First() { g_Calls.push_back("Boot.First"); }
    static void Throws()
    {
        using namespace Quenix::Literals;
        Quenix::Throw<System::InvalidOperationException>("boot failed"_qs);
    }
};

class Setup : public Quenix::Object
{
    QUENIX_CLASS(Setup, Quenix::Object);

public:
    static void Early() { g_Calls.push_back("Setup.Early"); }
    static void Late() { g_Calls.push_back("Setup.Late"); }
};

const Quenix::ClassInfo& BootBase::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&BootBase::Inherited>("Inherited")};
    static const ClassInfo info = DescribeClass<BootBase>("Game", "BootBase", methods);
    return info;
}

const Quenix::ClassInfo& Boot::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&Boot::First>("First"), DescribeMethod<&Boot::Throws>("Throws")};
    static const ClassInfo info = DescribeClass<Boot>("Game", "Boot", methods);
    return info;
}

const Quenix::ClassInfo& Setup::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&Setup::Early>("Early"), DescribeMethod<&Setup::Late>("Late")};
    static const ClassInfo info = DescribeClass<Setup>("Velta", "Setup", methods);
    return info;
}

class RuntimeInitializeOnLoadManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        Quenix::RegisterImage("Game.dll").AddClass(BootBase::StaticClass());
        Quenix::RegisterImage("Game.dll").AddClass(Boot::StaticClass());
        Quenix::RegisterImage("VeltaEngine.dll").AddClass(Setup::StaticClass());
        ScriptingRuntimeInitialize(0, nullptr);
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
        SetManagerInSlot(kRuntimeInitializeOnLoadManagerSlot, nullptr);
        ScriptingRuntimeShutdown();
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
        // The throwing method is logged once as an exception and the next ones still run.
        EXPECT_EQ(capture.CountOfType(kLogTypeException), 1u);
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

TEST_F(RuntimeInitializeOnLoadManagerTest, EmptyTablesRunNothing)
{
    TestManager empty;
    empty.ExecuteMethods(RuntimeInitializeOnLoadManager::kBeforeSceneLoad);
    empty.ExecuteMethods(RuntimeInitializeOnLoadManager::kAfterSceneLoad);
    EXPECT_TRUE(g_Calls.empty());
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
