#include "Runtime/Storage/Containers/WeakPtr.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace
{
// A target that owns its record the way engine targets do.
class Target
{
public:
    Target() : m_SharedData(WeakPtr<Target>::SharedData::Create(kMemDefault, this)) {}
    ~Target()
    {
        m_SharedData->ClearTarget();
        m_SharedData->Release();
    }

    WeakPtr<Target> GetWeakPtr() { return WeakPtr<Target>(m_SharedData); }
    WeakPtr<Target>::SharedData* GetSharedData() const { return m_SharedData; }

private:
    WeakPtr<Target>::SharedData* m_SharedData;
};
} // namespace

TEST(WeakPtr, ReadsTheTargetWhileItLivesAndNullAfter)
{
    WeakPtr<Target> weak;
    EXPECT_TRUE(weak.IsNull());
    {
        Target target;
        weak = target.GetWeakPtr();
        EXPECT_EQ(weak.Get(), &target);
        EXPECT_EQ(target.GetSharedData()->RefCount(), 2);
        const WeakPtrSharedData& untyped = *weak.GetSharedData();
        EXPECT_EQ(untyped.GetUntypedTarget(), &target);
    }
    // The record outlives the target as long as a weak pointer holds it.
    ASSERT_NE(weak.GetSharedData(), nullptr);
    EXPECT_EQ(weak.GetSharedData()->RefCount(), 1);
    EXPECT_TRUE(weak.IsNull());
}

TEST(WeakPtr, CopiesAndMovesKeepOneReferenceEach)
{
    Target target;
    WeakPtr<Target>::SharedData* data = target.GetSharedData();
    WeakPtr<Target> first = target.GetWeakPtr();
    WeakPtr<Target> second = first;
    EXPECT_EQ(data->RefCount(), 3);

    WeakPtr<Target> moved = std::move(second);
    EXPECT_EQ(data->RefCount(), 3);
    EXPECT_EQ(second.GetSharedData(), nullptr);

    moved = first;
    first = first;
    EXPECT_EQ(data->RefCount(), 3);

    first = WeakPtr<Target>();
    EXPECT_EQ(data->RefCount(), 2);
    EXPECT_EQ(moved.Get(), &target);
}

TEST(WeakPtr, LastWeakPointerOnAnotherThreadFreesTheRecord)
{
    WeakPtr<Target> weak;
    {
        Target target;
        weak = target.GetWeakPtr();
    }
    std::thread([held = std::move(weak)]() mutable { EXPECT_TRUE(held.IsNull()); }).join();
    EXPECT_EQ(weak.GetSharedData(), nullptr);
}
