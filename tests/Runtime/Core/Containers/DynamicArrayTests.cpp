#include "Runtime/Core/Containers/DynamicArray.h"

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(DynamicArray, PushBackGrowsCapacityFromOneByDoubling)
{
    dynamic_array<int> array;
    std::vector<size_t> capacities;
    for (int i = 0; i < 5; ++i)
    {
        array.PushBack(i);
        capacities.push_back(array.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<size_t>{1, 2, 4, 4, 8}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(array[i], i);
}

struct ResizeCase
{
    size_t initialCapacity;
    size_t newSize;
    bool exact;
    size_t expectedCapacity;
};

class DynamicArrayResize : public testing::TestWithParam<ResizeCase>
{
};

TEST_P(DynamicArrayResize, ReservesDoubleUnlessExactOrFarBigger)
{
    dynamic_array<int> array;
    array.Reserve(GetParam().initialCapacity);
    array.Resize(GetParam().newSize, GetParam().exact);
    EXPECT_EQ(array.size(), GetParam().newSize);
    EXPECT_EQ(array.capacity(), GetParam().expectedCapacity);
}

INSTANTIATE_TEST_SUITE_P(Cases, DynamicArrayResize,
                         testing::Values(ResizeCase{0, 5, true, 5}, ResizeCase{4, 5, false, 8},
                                         ResizeCase{4, 9, false, 9}, ResizeCase{4, 5, true, 5},
                                         ResizeCase{8, 3, false, 8}));

TEST(DynamicArray, ResizeFillCopiesValueIntoNewElementsOnly)
{
    dynamic_array<int> array;
    array.PushBack(1);
    array.ResizeFill(4, 7);
    EXPECT_EQ((std::vector<int>(array.begin(), array.end())), (std::vector<int>{1, 7, 7, 7}));
    array.ResizeFill(6, array[0]);
    EXPECT_EQ(array[5], 1);
}

TEST(DynamicArray, PushBackOfOwnElementSurvivesGrowth)
{
    dynamic_array<basic_string> array;
    array.PushBack(basic_string("a text that lives on the heap"));
    ASSERT_EQ(array.capacity(), 1u);
    array.PushBack(array[0]);
    EXPECT_STREQ(array[1].c_str(), "a text that lives on the heap");
}

TEST(DynamicArray, CopyAndAssignTakeExactlyTheOtherSize)
{
    dynamic_array<int> source(kMemTexture);
    for (int i = 0; i < 5; ++i)
        source.PushBack(i);
    dynamic_array<int> copy(source);
    EXPECT_EQ(copy.capacity(), 5u);
    EXPECT_EQ(copy.GetLabel(), kMemTexture);
    EXPECT_EQ((std::vector<int>(copy.begin(), copy.end())), (std::vector<int>{0, 1, 2, 3, 4}));

    dynamic_array<int> assigned;
    assigned.Reserve(10);
    assigned = source;
    EXPECT_EQ(assigned.capacity(), 10u);
    EXPECT_EQ(assigned.size(), 5u);
    EXPECT_EQ(assigned.GetLabel(), kMemDynamicArray);
    assigned = assigned;
    EXPECT_EQ(assigned.size(), 5u);
}

class ExternalArray : public testing::Test
{
protected:
    int m_Elements[3] = {10, 20, 30};
};

TEST_F(ExternalArray, RefersWithoutOwningAndFreesNothing)
{
    dynamic_array<int> array;
    array.AssignExternal(m_Elements, m_Elements + 3);
    EXPECT_FALSE(array.OwnsStorage());
    EXPECT_EQ(array.data(), m_Elements);
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(array.capacity(), 3u);
    array.Clear();
    EXPECT_EQ(array.size(), 0u);
    {
        dynamic_array<int> destroyed;
        destroyed.AssignExternal(m_Elements, m_Elements + 3);
    }
    EXPECT_EQ(m_Elements[0], 10);
}

TEST_F(ExternalArray, FirstGrowthCopiesIntoOwnedStorageOfDoubleSize)
{
    dynamic_array<int> array;
    array.AssignExternal(m_Elements, m_Elements + 3);
    array.PushBack(40);
    EXPECT_TRUE(array.OwnsStorage());
    EXPECT_EQ(array.capacity(), 6u);
    EXPECT_EQ((std::vector<int>(array.begin(), array.end())), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(m_Elements[2], 30);
}

TEST_F(ExternalArray, ShrinkToFitLeavesExternalStorageAlone)
{
    dynamic_array<int> array;
    array.AssignExternal(m_Elements, m_Elements + 3);
    array.Resize(2);
    array.ShrinkToFit();
    EXPECT_FALSE(array.OwnsStorage());
    EXPECT_EQ(array.data(), m_Elements);
}

TEST(DynamicArray, ShrinkToFitKeepsTheElementsInExactCapacity)
{
    dynamic_array<int> numbers;
    for (int i = 0; i < 100; ++i)
        numbers.PushBack(i);
    numbers.Resize(10);
    numbers.ShrinkToFit();
    EXPECT_EQ(numbers.capacity(), 10u);
    EXPECT_EQ((std::vector<int>(numbers.begin(), numbers.end())),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    dynamic_array<basic_string> texts;
    for (int i = 0; i < 9; ++i)
        texts.PushBack(basic_string("element text longer than fifteen"));
    texts.Resize(2);
    texts.ShrinkToFit();
    EXPECT_EQ(texts.capacity(), 2u);
    EXPECT_STREQ(texts[1].c_str(), "element text longer than fifteen");

    texts.Resize(0);
    texts.ShrinkToFit();
    EXPECT_EQ(texts.capacity(), 0u);
    texts.PushBack(basic_string("again"));
    EXPECT_STREQ(texts[0].c_str(), "again");
}

TEST(DynamicArray, ElementsWithOwnStorageAreCopiedAndDestroyed)
{
    dynamic_array<basic_string> array;
    for (int i = 0; i < 10; ++i)
        array.PushBack(basic_string("element text longer than fifteen"));
    array.Resize(3);
    dynamic_array<basic_string> copy(array);
    array.Resize(12);
    EXPECT_TRUE(array[11].empty());
    copy = array;
    EXPECT_EQ(copy.size(), 12u);
    EXPECT_STREQ(copy[2].c_str(), "element text longer than fifteen");
    dynamic_array<basic_string> moved(std::move(copy));
    EXPECT_EQ(moved.size(), 12u);
    EXPECT_EQ(copy.size(), 0u);
}
} // namespace
