#include "Runtime/Core/Memory/AllocatorRegistry.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Memory/StaticArena.h"
#include "Runtime/Core/Utilities/LaunchArguments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>

namespace
{
// Each test gets a registry of its own in a private arena, so that initialising and tearing it
// down leaves the process's registry alone.
class AllocatorRegistryTest : public ::testing::Test
{
protected:
    AllocatorRegistryTest()
        : m_Arena(s_Storage, sizeof(s_Storage)),
          m_Registry(*new (m_Arena.Allocate(sizeof(AllocatorRegistry), alignof(AllocatorRegistry)))
                         AllocatorRegistry(m_Arena))
    {
    }

    ~AllocatorRegistryTest() override
    {
        m_Registry.ThreadCleanup();
        m_Registry.FallbackAllocator()->~BaseAllocator();
    }

    void* Allocate(std::size_t size, MemLabelIdentifier label, std::size_t align = 16,
                   int options = kAllocateOptionNone)
    {
        return m_Registry.Allocate(size, align, label, options, "RegistryTest.cpp", 42);
    }

    const char* OwnerName(const void* pointer)
    {
        BaseAllocator* owner = m_Registry.AllocatorOwning(pointer);
        return owner ? owner->GetName() : "none";
    }

    BaseAllocator* Registered(const char* name) const
    {
        for (int i = 0; i < m_Registry.RegisteredAllocatorCount(); ++i)
        {
            if (std::strcmp(m_Registry.RegisteredAllocator(i)->GetName(), name) == 0)
                return m_Registry.RegisteredAllocator(i);
        }
        return nullptr;
    }

    alignas(64) static unsigned char s_Storage[128 * 1024];
    StaticArena m_Arena;
    AllocatorRegistry& m_Registry;
};

alignas(64) unsigned char AllocatorRegistryTest::s_Storage[128 * 1024];

bool IsAligned(const void* pointer, std::size_t align)
{
    return reinterpret_cast<std::uintptr_t>(pointer) % align == 0;
}

TEST_F(AllocatorRegistryTest, BeforeInitialisationEveryLabelIsServedByTheFallbackHeap)
{
    for (MemLabelIdentifier label : {kMemTempAlloc, kMemDefault, kMemNewDelete, kMemTexture})
    {
        void* pointer = Allocate(64, label);
        ASSERT_NE(pointer, nullptr);
        EXPECT_STREQ(OwnerName(pointer), "ALLOC_FALLBACK");
        m_Registry.Deallocate(pointer, label);
    }
    EXPECT_EQ(m_Registry.FallbackAllocator()->AllocationCount(), 0);
}

TEST_F(AllocatorRegistryTest, InitialisedLabelsReachTheirAllocators)
{
    m_Registry.InitializeAllocators();
    const struct
    {
        MemLabelIdentifier label;
        const char* allocator;
    } cases[] = {
        {kMemDefault, "ALLOC_DEFAULT"},
        {kMemTempOverflow, "ALLOC_DEFAULT"},
        {kMemString, "ALLOC_DEFAULT"},
        {kMemAssetReference, "ALLOC_DEFAULT"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT"},
        {kMemDynamicGeometry, "ALLOC_GFX"},
        {kMemBatchedGeometry, "ALLOC_GFX"},
        {kMemTexture, "ALLOC_GFX"},
        {kMemParticles, "ALLOC_DEFAULT"},
        {kMemProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfilerString, "ALLOC_PROFILER"},
        {kMemNewDelete, "IOS new_delete"},
        {kMemTempJobAlloc, "ALLOC_TEMP_JOB"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(GetMemLabelName(c.label));
        void* pointer = Allocate(40, c.label);
        EXPECT_STREQ(OwnerName(pointer), c.allocator);
        EXPECT_STREQ(m_Registry.AllocatorForLabel(c.label)->GetName(), c.allocator);
        m_Registry.Deallocate(pointer, c.label);
    }
}

TEST_F(AllocatorRegistryTest, AlignmentIsAtLeastSixteenAndNeverLessThanAsked)
{
    m_Registry.InitializeAllocators();
    for (std::size_t align : {1u, 4u, 8u, 16u, 32u, 64u, 256u, 4096u})
    {
        for (MemLabelIdentifier label : {kMemDefault, kMemTempAlloc, kMemTexture})
        {
            void* pointer = Allocate(24, label, align);
            EXPECT_TRUE(IsAligned(pointer, align < 16 ? 16 : align)) << align;
            m_Registry.Deallocate(pointer, label);
        }
    }
}

TEST_F(AllocatorRegistryTest, StrayAlignmentsAreRaisedToAPowerOfTwo)
{
    m_Registry.InitializeAllocators();
    for (std::size_t align : {0u, 3u, 24u, 40u, 100u})
    {
        void* pointer = Allocate(8, kMemDefault, align);
        ASSERT_NE(pointer, nullptr);
        EXPECT_TRUE(IsAligned(pointer, 16));
        if (align > 16)
        {
            EXPECT_TRUE(IsAligned(pointer, std::size_t(1) << (64 - __builtin_clzll(align - 1))));
        }
        m_Registry.Deallocate(pointer, kMemDefault);
    }
}

TEST_F(AllocatorRegistryTest, ZeroSizeGivesDistinctUsableBlocks)
{
    for (bool initialised : {false, true})
    {
        if (initialised)
            m_Registry.InitializeAllocators();
        auto* first = static_cast<unsigned char*>(Allocate(0, kMemDefault));
        auto* second = static_cast<unsigned char*>(Allocate(0, kMemDefault));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        first[0] = 1;
        second[0] = 2;
        m_Registry.Deallocate(first, kMemDefault);
        m_Registry.Deallocate(second, kMemDefault);
    }
}

TEST_F(AllocatorRegistryTest, OverflowingSizesReturnNullWithOneEntry)
{
    m_Registry.InitializeAllocators();
    const struct
    {
        std::size_t size;
        std::size_t align;
        int options;
        LogType expectedType;
    } cases[] = {
        {SIZE_MAX, 16, kAllocateOptionNone, kLogTypeError},
        {SIZE_MAX, 16, kAllocateOptionReturnNullIfOutOfMemory, kLogTypeWarning},
        {SIZE_MAX - 65536, 16, kAllocateOptionNone, kLogTypeError},
        {SIZE_MAX - 69000, 4096, kAllocateOptionNone, kLogTypeError},
        {64, std::size_t(1) << 63 | 1, kAllocateOptionNone, kLogTypeError},
    };
    for (const auto& c : cases)
    {
        for (bool reallocate : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.size << " realloc " << reallocate);
            void* existing = reallocate ? Allocate(32, kMemDefault) : nullptr;
            ScopedLogCapture capture;
            void* result = reallocate ? m_Registry.Reallocate(existing, c.size, c.align,
                                                              kMemDefault, c.options, "file", 1)
                                      : Allocate(c.size, kMemDefault, c.align, c.options);
            EXPECT_EQ(result, nullptr);
            ASSERT_EQ(capture.Count(), 1u);
            EXPECT_EQ(capture.Entries()[0].message, "Overflow in memory allocator.");
            EXPECT_EQ(capture.Entries()[0].type, c.expectedType);
            m_Registry.Deallocate(existing, kMemDefault);
        }
    }
}

TEST_F(AllocatorRegistryTest, NullPointersAreIgnoredUnderEveryLabel)
{
    for (bool initialised : {false, true})
    {
        if (initialised)
            m_Registry.InitializeAllocators();
        ScopedLogCapture capture;
        for (MemLabelIdentifier label :
             {kMemTempLabels, kMemTempAlloc, kMemTempJobAlloc, kMemTempOverflow, kMemDefault,
              kMemNewDelete, 200, 5000, -1})
        {
            m_Registry.Deallocate(nullptr, label);
        }
        EXPECT_EQ(capture.Count(), 0u);
        EXPECT_EQ(m_Registry.AllocatorOwning(nullptr), nullptr);
    }
}

TEST_F(AllocatorRegistryTest, ReallocateNullAllocatesAndSizeZeroFrees)
{
    m_Registry.InitializeAllocators();
    BaseAllocator* defaultAllocator = Registered("ALLOC_DEFAULT");
    void* pointer = m_Registry.Reallocate(nullptr, 48, 16, kMemDefault, 0, "file", 1);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(defaultAllocator->AllocationCount(), 1);
    EXPECT_EQ(m_Registry.Reallocate(pointer, 0, 16, kMemDefault, 0, "file", 1), nullptr);
    EXPECT_EQ(defaultAllocator->AllocationCount(), 0);
}

TEST_F(AllocatorRegistryTest, ReallocateKeepsTheContents)
{
    m_Registry.InitializeAllocators();
    for (MemLabelIdentifier label : {kMemDefault, kMemTempAlloc, kMemTempOverflow})
    {
        auto* pointer = static_cast<unsigned char*>(Allocate(100, label));
        for (int i = 0; i < 100; ++i)
            pointer[i] = static_cast<unsigned char>(i);
        pointer = static_cast<unsigned char*>(
            m_Registry.Reallocate(pointer, 5000, 64, label, 0, "file", 1));
        ASSERT_NE(pointer, nullptr);
        EXPECT_TRUE(IsAligned(pointer, 64));
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(pointer[i], i);
        m_Registry.Deallocate(pointer, label);
    }
}

TEST_F(AllocatorRegistryTest, MemoryFreedUnderAnotherLabelFindsItsOwner)
{
    m_Registry.InitializeAllocators();
    BaseAllocator* graphics = Registered("ALLOC_GFX");
    BaseAllocator* defaultAllocator = Registered("ALLOC_DEFAULT");
    void* texture = Allocate(256, kMemTexture);
    void* plain = Allocate(256, kMemDefault);
    EXPECT_EQ(graphics->AllocationCount(), 1);

    m_Registry.Deallocate(texture, kMemDefault);
    m_Registry.Deallocate(plain, kMemBaseObject);
    EXPECT_EQ(graphics->AllocationCount(), 0);
    EXPECT_EQ(defaultAllocator->AllocationCount(), 0);
    EXPECT_EQ(graphics->BytesInUse(), 0u);
}

TEST_F(AllocatorRegistryTest, ReallocatingUnderAnotherLabelMovesTheMemory)
{
    m_Registry.InitializeAllocators();
    BaseAllocator* graphics = Registered("ALLOC_GFX");
    auto* pointer = static_cast<char*>(Allocate(32, kMemDefault));
    std::strcpy(pointer, "moved between allocators");

    for (std::size_t size : {8u, 4000u})
    {
        char* moved =
            static_cast<char*>(m_Registry.Reallocate(pointer, size, 16, kMemTexture, 0, "file", 1));
        ASSERT_NE(moved, nullptr);
        EXPECT_STREQ(OwnerName(moved), "ALLOC_GFX");
        EXPECT_EQ(std::memcmp(moved, "moved be", 8), 0);
        pointer =
            static_cast<char*>(m_Registry.Reallocate(moved, 32, 16, kMemDefault, 0, "file", 1));
        std::strcpy(pointer, "moved between allocators");
    }
    EXPECT_EQ(graphics->AllocationCount(), 0);
    m_Registry.Deallocate(pointer, kMemDefault);
}

TEST_F(AllocatorRegistryTest, MemoryOfTheFallbackHeapIsFreedAndReallocatedAfterInitialisation)
{
    BaseAllocator* fallback = m_Registry.FallbackAllocator();
    void* freed = Allocate(64, kMemDefault);
    void* newDelete = Allocate(64, kMemNewDelete);
    auto* grown = static_cast<unsigned char*>(Allocate(64, kMemString));
    std::memset(grown, 0x5C, 64);
    m_Registry.InitializeAllocators();

    m_Registry.Deallocate(freed, kMemDefault);
    m_Registry.Deallocate(newDelete, kMemNewDelete);
    grown = static_cast<unsigned char*>(
        m_Registry.Reallocate(grown, 2000, 16, kMemString, 0, "file", 1));
    EXPECT_STREQ(OwnerName(grown), "ALLOC_DEFAULT");
    EXPECT_EQ(grown[63], 0x5C);
    EXPECT_EQ(fallback->AllocationCount(), 0);
    m_Registry.Deallocate(grown, kMemString);
}

TEST_F(AllocatorRegistryTest, AfterShutdownTheFallbackHeapServesAgain)
{
    m_Registry.InitializeAllocators();
    EXPECT_TRUE(m_Registry.AreAllocatorsInitialized());
    const std::size_t arenaAfterFirstInitialisation = m_Arena.Used();
    m_Registry.ThreadCleanup();

    EXPECT_FALSE(m_Registry.AreAllocatorsInitialized());
    EXPECT_EQ(m_Registry.RegisteredAllocatorCount(), 0);
    for (MemLabelIdentifier label : {kMemDefault, kMemTempAlloc, kMemTexture})
    {
        EXPECT_EQ(m_Registry.AllocatorForLabel(label), m_Registry.FallbackAllocator());
        void* pointer = Allocate(64, label);
        EXPECT_STREQ(OwnerName(pointer), "ALLOC_FALLBACK");
        m_Registry.Deallocate(pointer, label);
    }

    // A second start-up reuses the arena space of the destroyed allocators.
    m_Registry.InitializeAllocators();
    EXPECT_EQ(m_Arena.Used(), arenaAfterFirstInitialisation);
}

TEST_F(AllocatorRegistryTest, TempAllocWithoutAThreadArenaIsServedUnderTempOverflow)
{
    m_Registry.InitializeAllocators();
    std::thread worker(
        [&]
        {
            void* pointer = Allocate(128, kMemTempAlloc);
            ASSERT_NE(pointer, nullptr);
            EXPECT_EQ(m_Registry.AllocatorOwning(pointer),
                      m_Registry.AllocatorForLabel(kMemTempOverflow));
            m_Registry.Deallocate(pointer, kMemTempAlloc);
        });
    worker.join();
    EXPECT_EQ(Registered("ALLOC_DEFAULT")->AllocationCount(), 0);
}

TEST_F(AllocatorRegistryTest, ResolveLabelFollowsTheRedirectOnceInitialised)
{
    EXPECT_EQ(m_Registry.ResolveLabel(kMemTempAlloc), kMemTempAlloc);
    m_Registry.InitializeAllocators();
    const struct
    {
        MemLabelIdentifier label, resolved;
    } cases[] = {{kMemTempAlloc, kMemTempJobAlloc},
                 {kMemTempJobAlloc, kMemTempJobAlloc},
                 {kMemDefault, kMemDefault},
                 {kMemTexture, kMemTexture},
                 {200, 200},
                 {-3, -3}};
    for (const auto& c : cases)
        EXPECT_EQ(m_Registry.ResolveLabel(c.label), c.resolved) << c.label;
}

TEST_F(AllocatorRegistryTest, ALabelWithoutAnAllocatorFailsInsteadOfCrashing)
{
    m_Registry.InitializeAllocators();
    for (MemLabelIdentifier label : {kMemFirstCustomLabel, kMemFirstCustomLabel + 511, 5000, -1})
    {
        EXPECT_EQ(m_Registry.AllocatorForLabel(label), nullptr);
        ScopedLogCapture capture;
        EXPECT_EQ(Allocate(16, label, 16, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
        EXPECT_EQ(capture.Count(), 0u);
    }
}

TEST_F(AllocatorRegistryTest, AFailedAllocationWritesOneReportListingEveryAllocator)
{
    m_Registry.InitializeAllocators();
    ScopedLogCapture capture;
    EXPECT_EQ(m_Registry.Allocate(100, 4, kMemFirstCustomLabel + 3, 0, "Mesh.cpp", 77), nullptr);

    ASSERT_EQ(capture.CountOfType(kLogTypeError), 1u);
    const std::string report = capture.Entries()[0].message;
    EXPECT_EQ(report.rfind("Could not allocate memory: System out of memory!\n"
                           "Trying to allocate: 100B with 16 alignment. MemoryLabel: Custom\n"
                           "Allocation happend at: Line:77 in Mesh.cpp\n"
                           "Memory overview\n\n",
                           0),
              0u)
        << report;
    for (int i = 0; i < m_Registry.RegisteredAllocatorCount(); ++i)
    {
        const std::string line =
            std::string("[ ") + m_Registry.RegisteredAllocator(i)->GetName() + " ] used: ";
        const std::size_t first = report.find(line);
        EXPECT_NE(first, std::string::npos) << line;
        EXPECT_EQ(report.find(line, first + 1), std::string::npos) << line;
    }
    EXPECT_NE(capture.ConsoleText().find("Memory overview"), std::string::npos);
}

TEST_F(AllocatorRegistryTest, MemoryOverviewLinesAreCutAtTheBufferEnd)
{
    m_Registry.InitializeAllocators();
    char buffer[120];
    std::memset(buffer, 0, sizeof(buffer));
    const std::size_t length = m_Registry.AppendMemoryOverview(buffer, 0, sizeof(buffer));
    EXPECT_LT(length, sizeof(buffer));
    EXPECT_EQ(std::strlen(buffer), length);
    EXPECT_EQ(
        std::string(buffer).rfind("[ ALLOC_DEFAULT ] used: 0B | peak: 0B | reserved: 0B \n", 0),
        0u);
}

TEST_F(AllocatorRegistryTest, ThreadTempAllocatorSetUpInitialisesOnTheMainThread)
{
    EXPECT_FALSE(m_Registry.AreAllocatorsInitialized());
    m_Registry.EnsureThreadTempAllocator();
    EXPECT_TRUE(m_Registry.AreAllocatorsInitialized());
    const int registered = m_Registry.RegisteredAllocatorCount();
    m_Registry.EnsureThreadTempAllocator();
    EXPECT_EQ(m_Registry.RegisteredAllocatorCount(), registered);
}

TEST_F(AllocatorRegistryTest, TempAllocUsesTheThreadArenaAndOverflowsWhenItIsFull)
{
    m_Registry.EnsureThreadTempAllocator();
    BaseAllocator* holder = Registered("ALLOC_TEMP_THREAD");
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->IsAssigned());

    void* small = Allocate(64, kMemTempAlloc);
    EXPECT_STREQ(OwnerName(small), "ALLOC_TEMP_THREAD");
    void* large = Allocate(2 * AllocatorRegistry::kMainThreadTempAllocatorSize, kMemTempAlloc);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(holder->BytesInUse(), 64u);
    m_Registry.Deallocate(large, kMemTempAlloc);
    m_Registry.Deallocate(small, kMemTempAlloc);
    EXPECT_EQ(holder->BytesInUse(), 0u);
    EXPECT_EQ(Registered("ALLOC_DEFAULT")->AllocationCount(), 0);
}

TEST_F(AllocatorRegistryTest, AnEngineThreadOwnsItsArenaUntilItsCleanup)
{
    m_Registry.EnsureThreadTempAllocator();
    BaseAllocator* holder = Registered("ALLOC_TEMP_THREAD");
    std::thread worker(
        [&]
        {
            EXPECT_FALSE(holder->IsAssigned());
            m_Registry.CreateThreadTempAllocator(64 * 1024);
            ASSERT_TRUE(holder->IsAssigned());
            void* pointer = Allocate(256, kMemTempAlloc);
            EXPECT_STREQ(OwnerName(pointer), "ALLOC_TEMP_THREAD");
            m_Registry.Deallocate(pointer, kMemTempAlloc);
            m_Registry.ThreadCleanup();
            EXPECT_FALSE(holder->IsAssigned());
        });
    worker.join();
    // Only the main thread's cleanup tears the registry down.
    EXPECT_TRUE(m_Registry.AreAllocatorsInitialized());
    EXPECT_TRUE(holder->IsAssigned());
}

TEST_F(AllocatorRegistryTest, EndOfFrameReachesEveryAllocator)
{
    m_Registry.InitializeAllocators();
    void* jobMemory = Allocate(64, kMemTempJobAlloc);
    ScopedLogCapture capture;
    for (int frame = 0; frame < 5; ++frame)
        m_Registry.EndOfFrameAll(false);
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 1u);
    EXPECT_TRUE(capture.Contains("more than 4 frames old"));
    m_Registry.Deallocate(jobMemory, kMemTempJobAlloc);
}

TEST_F(AllocatorRegistryTest, TheDebugAllocatorServesEveryLabel)
{
    static const char* const withOption[] = {"player", "-debugallocator"};
    static const char* const withoutOption[] = {"player"};
    InitCommandLine(2, withOption);
    m_Registry.EnsureThreadTempAllocator();
    InitCommandLine(1, withoutOption);

    EXPECT_TRUE(m_Registry.IsDebugAllocatorInForce());
    ASSERT_EQ(m_Registry.RegisteredAllocatorCount(), 1);
    for (MemLabelIdentifier label : {kMemTempAlloc, kMemTempJobAlloc, kMemTempOverflow, kMemDefault,
                                     kMemNewDelete, kMemTexture, kMemBaseObject})
    {
        void* pointer = Allocate(100, label);
        EXPECT_STREQ(OwnerName(pointer), "ALLOC_DEBUG") << GetMemLabelName(label);
        m_Registry.Deallocate(pointer, label);
    }
    EXPECT_EQ(m_Registry.RegisteredAllocator(0)->AllocationCount(), 0);
}

TEST_F(AllocatorRegistryTest, ConcurrentAllocationsBalanceOut)
{
    m_Registry.InitializeAllocators();
    std::thread threads[4];
    for (std::thread& thread : threads)
    {
        thread = std::thread(
            [&]
            {
                void* blocks[64];
                for (int round = 0; round < 50; ++round)
                {
                    for (int i = 0; i < 64; ++i)
                        blocks[i] = Allocate(16 + i * 8, i % 2 ? kMemTexture : kMemDefault);
                    for (int i = 0; i < 64; ++i)
                        m_Registry.Deallocate(blocks[i], kMemDefault);
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (const char* name : {"ALLOC_DEFAULT", "ALLOC_GFX"})
    {
        EXPECT_EQ(Registered(name)->AllocationCount(), 0) << name;
        EXPECT_EQ(Registered(name)->BytesInUse(), 0u) << name;
    }
}

// Runs in a child process: it starts and shuts down the process's own registry.
TEST(AllocatorRegistryLifecycleDeathTest, TheProcessAllocatesBeforeStartUpAndAfterShutdown)
{
    EXPECT_EXIT(
        {
            AllocatorRegistry& registry = AllocatorRegistryInstance();
            auto* early = new std::string(100, 'x');
            registry.EnsureThreadTempAllocator();
            bool ok = registry.AreAllocatorsInitialized();
            void* temporary = LabelAllocate(64, 16, kMemTempAlloc, 0, __FILE__, __LINE__);
            auto* during = new int[10];
            delete early;
            LabelFree(temporary, kMemTempAlloc);
            registry.EndOfFrameAll(false);
            registry.EndOfFrameAll(true);
            registry.ThreadCleanup();

            ok = ok && !registry.AreAllocatorsInitialized();
            auto* after = new std::string(200, 'y');
            ok = ok && registry.AllocatorOwning(after->data()) == registry.FallbackAllocator();
            delete after;
            // The allocator that served this block is gone; freeing it must not crash.
            delete[] during;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AllocatorRegistryInstanceTest, GlobalOperatorsRouteThroughTheRegistry)
{
    auto* value = new int(7);
    EXPECT_NE(AllocatorRegistryInstance().AllocatorOwning(value), nullptr);
    delete value;
    auto* array = new (std::nothrow) char[3];
    EXPECT_NE(AllocatorRegistryInstance().AllocatorOwning(array), nullptr);
    delete[] array;
}
} // namespace
