#include "ScriptApi/VeltaEngine/RectOffset.h"

#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/InternalCallTable.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Runtime/Scripting/InternalCallFamilyRegistrations.h"

#include <gtest/gtest.h>

#include <cstdint>

using VeltaEngine::RectOffset;

namespace
{
// The engine's own calls of the style family, in a table of the test's own. A wrapper binds
// its call once per process, so every test of the binary must see the same functions.
class RectOffsetTest : public ::testing::Test
{
protected:
    RectOffsetTest() { RegisterGUIStyleInternalCalls(); }

private:
    InternalCallTable m_Table;
    InternalCallTable::ScopedProcessTable m_Scope{m_Table};
};
} // namespace

// The record an offset makes is freed with it (the leak check of the test build sees it).
TEST_F(RectOffsetTest, TheFourValueConstructorSetsItsOwnRecord)
{
    const Quenix::Ref<RectOffset> offset = Quenix::New<RectOffset>(1, 2, 3, 4);
    EXPECT_NE(offset->m_NativeOffsets, nullptr);
    EXPECT_EQ(offset->get_left(), 1);
    EXPECT_EQ(offset->get_right(), 2);
    EXPECT_EQ(offset->get_top(), 3);
    EXPECT_EQ(offset->get_bottom(), 4);
    EXPECT_EQ(offset->get_horizontal(), 3);
    EXPECT_EQ(offset->get_vertical(), 7);
    EXPECT_EQ(Quenix::ToUtf8(offset->ToString()), "RectOffset(left 1, right 2, top 3, bottom 4)");
}

// Freeing the style's record, which here lies on the stack, would be reported by the test build.
TEST_F(RectOffsetTest, AnOffsetOfAStyleLeavesTheRecordToTheStyle)
{
    std::int32_t styleRecord[4] = {5, 6, 7, 8};
    const Quenix::Ref<RectOffset> owner = Quenix::New<RectOffset>();
    {
        const Quenix::Ref<RectOffset> offset =
            Quenix::New<RectOffset>(Quenix::Ref<Quenix::Object>(owner.Get()), styleRecord);
        EXPECT_EQ(offset->get_top(), 7);
        offset->set_top(70);
    }
    EXPECT_EQ(styleRecord[2], 70);
    EXPECT_NE(owner->m_NativeOffsets, static_cast<void*>(styleRecord));
}
