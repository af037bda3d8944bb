#include "Runtime/Storage/Containers/SlotTable.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
struct Element
{
    std::int32_t value;
    std::int32_t tag;
};

const Element kDefaultElement{7, 1};
const Element kClearedElement{-1, 0};

// A table with one bit column that defaults to set, one that defaults to clear (sharing a
// counter with nobody) and one data column.
class SlotTableTest : public ::testing::Test
{
protected:
    SlotTableTest()
    {
        m_Table.AddBitColumn(&m_Enabled, &m_EnabledCount, 1);
        m_Table.AddBitColumn(&m_Dirty, &m_DirtyCount, 0);
        m_Table.AddDataColumn(sizeof(Element), reinterpret_cast<void**>(&m_Elements),
                              &kDefaultElement, &kClearedElement);
    }
    ~SlotTableTest() override
    {
        m_Table.RemoveBitColumn(&m_Enabled);
        m_Table.RemoveBitColumn(&m_Dirty);
        m_Table.RemoveDataColumn(reinterpret_cast<void**>(&m_Elements));
    }

    bool Enabled(std::uint32_t slot) const { return (m_Enabled[slot / 32] >> (slot % 32)) & 1; }

    SlotTable m_Table;
    std::uint32_t* m_Enabled = nullptr;
    std::uint32_t* m_Dirty = nullptr;
    Element* m_Elements = nullptr;
    int m_EnabledCount = 0;
    int m_DirtyCount = 0;
};

TEST_F(SlotTableTest, NewSlotsTakeTheColumnDefaultsAndTheCapacityDoubles)
{
    const int expectedCapacity[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (std::uint32_t slot = 0; slot < 9; ++slot)
    {
        EXPECT_EQ(m_Table.Allocate(), slot);
        EXPECT_EQ(m_Table.Capacity(), expectedCapacity[slot]);
    }
    EXPECT_EQ(m_Table.Count(), 9);
    EXPECT_EQ(m_EnabledCount, 9);
    EXPECT_EQ(m_DirtyCount, 0);
    for (std::uint32_t slot = 0; slot < 9; ++slot)
    {
        EXPECT_TRUE(Enabled(slot));
        EXPECT_EQ(m_Elements[slot].value, 7);
    }
}

TEST_F(SlotTableTest, FreedSlotsAreReusedLastFreedFirst)
{
    for (int i = 0; i < 6; ++i)
        m_Table.Allocate();
    m_Table.Free(2);
    m_Table.Free(5);
    EXPECT_FALSE(Enabled(2));
    EXPECT_EQ(m_Elements[5].value, -1);
    EXPECT_EQ(m_EnabledCount, 4);

    EXPECT_EQ(m_Table.Allocate(), 5u);
    EXPECT_EQ(m_Table.Allocate(), 2u);
    EXPECT_EQ(m_Table.Allocate(), 6u);
    EXPECT_TRUE(Enabled(2));
    EXPECT_EQ(m_Elements[2].value, 7);
    EXPECT_EQ(m_EnabledCount, 7);
}

TEST_F(SlotTableTest, FreeingASlotNeverHandedOutChangesNothing)
{
    m_Table.Allocate();
    m_Table.Free(3);
    m_Table.Free(1000);
    EXPECT_EQ(m_Table.Allocate(), 1u);
    EXPECT_EQ(m_EnabledCount, 2);
}

TEST_F(SlotTableTest, ColumnAddedLaterCoversTheSlotsAlreadyInUse)
{
    for (int i = 0; i < 40; ++i)
        m_Table.Allocate();
    m_Table.Free(33);
    std::uint32_t* late = nullptr;
    int lateCount = 0;
    m_Table.AddBitColumn(&late, &lateCount, 1);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(lateCount, 39);
    EXPECT_EQ((late[1] >> 1) & 1, 0u);
    EXPECT_EQ(m_Table.Allocate(), 33u);
    EXPECT_EQ(lateCount, 40);

    m_Table.RemoveBitColumn(&late);
    EXPECT_EQ(late, nullptr);
    // The removed column is no longer touched.
    m_Table.Allocate();
    EXPECT_EQ(lateCount, 40);
}

TEST(SlotTable, FillWithMinusOneSetsEveryBit)
{
    std::uint32_t values[5] = {1, 2, 3, 4, 5};
    SlotTable::FillWithMinusOne(values, 4);
    EXPECT_EQ(values[0], 0xffffffffu);
    EXPECT_EQ(values[3], 0xffffffffu);
    EXPECT_EQ(values[4], 5u);
}
} // namespace
