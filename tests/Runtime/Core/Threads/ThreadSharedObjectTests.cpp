#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <new>
#include <thread>
#include <vector>

namespace
{
class CountedRecord : public ThreadSharedObject
{
public:
    CountedRecord(MemLabelIdentifier label, int* destroyed)
        : ThreadSharedObject(label), m_Destroyed(destroyed)
    {
    }

protected:
    ~CountedRecord() override { ++*m_Destroyed; }

private:
    int* m_Destroyed;
};

// The shared base is not the first base, so its address is not the storage's.
struct Payload
{
    virtual ~Payload() = default;
    long m_Values[4] = {};
};

class SecondBaseRecord : public Payload, public ThreadSharedObject
{
public:
    SecondBaseRecord(MemLabelIdentifier label, int* destroyed)
        : ThreadSharedObject(label), m_Destroyed(destroyed)
    {
    }

protected:
    ~SecondBaseRecord() override { ++*m_Destroyed; }

private:
    int* m_Destroyed;
};

template <class Record>
Record* MakeRecord(MemLabelIdentifier label, int* destroyed)
{
    void* memory = VELTA_MALLOC_ALIGNED(label, sizeof(Record), alignof(Record));
    return new (memory) Record(label, destroyed);
}
} // namespace

TEST(ThreadSharedObject, LastReleaseDestroysOnceWithItsLabel)
{
    int destroyed = 0;
    CountedRecord* record = MakeRecord<CountedRecord>(kMemFile, &destroyed);
    EXPECT_EQ(record->RefCount(), 1);
    EXPECT_EQ(record->GetMemoryLabel(), kMemFile);

    record->Retain();
    EXPECT_EQ(record->RefCount(), 2);
    record->Release();
    EXPECT_EQ(destroyed, 0);
    record->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(ThreadSharedObject, ReleaseWithGivenLabelFreesWithThatLabel)
{
    int destroyed = 0;
    // Made with one label, stored under another; the releasing caller knows which.
    void* memory = VELTA_MALLOC_ALIGNED(kMemTexture, sizeof(CountedRecord), alignof(CountedRecord));
    CountedRecord* record = new (memory) CountedRecord(kMemDefault, &destroyed);
    record->Release(kMemTexture);
    EXPECT_EQ(destroyed, 1);
}

TEST(ThreadSharedObject, FreesTheWholeObjectWhenNotTheFirstBase)
{
    int destroyed = 0;
    SecondBaseRecord* record = MakeRecord<SecondBaseRecord>(kMemDefault, &destroyed);
    ThreadSharedObject* shared = record;
    ASSERT_NE(static_cast<void*>(shared), static_cast<void*>(record));
    shared->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(ThreadSharedObject, PlainNewRecordIsFreedAsByDelete)
{
    int destroyed = 0;
    CountedRecord* record = new CountedRecord(kMemNewDelete, &destroyed);
    record->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(ThreadSharedObject, ReferencesDroppedOnManyThreadsDestroyOnce)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 10000;
    int destroyed = 0;
    CountedRecord* record = MakeRecord<CountedRecord>(kMemDefault, &destroyed);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        record->Retain();
        threads.emplace_back(
            [record]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    record->Retain();
                    record->Release();
                }
                record->Release();
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(record->RefCount(), 1);
    EXPECT_EQ(destroyed, 0);
    record->Release();
    EXPECT_EQ(destroyed, 1);
}
