#include "ScriptApi/VeltaEngine/RectOffset.h"

#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/InternalCallTable.h"
#include "Platform/Quenix/StringUtf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using VeltaEngine::RectOffset;

namespace
{
// A stand-in for the engine's offset records (the style family's calls): four int32 that Init
// allocates and Cleanup frees, with a log of the calls in order.
std::vector<const char*> g_Calls;
int g_LiveRecords = 0;

std::int32_t* Record(RectOffset* self)
{
    return static_cast<std::int32_t*>(self->m_NativeOffsets);
}

void FakeInit(RectOffset* self)
{
    g_Calls.push_back("Init");
    self->m_NativeOffsets = new std::int32_t[4]{};
    ++g_LiveRecords;
}
void FakeCleanup(RectOffset* self)
{
    g_Calls.push_back("Cleanup");
    delete[] Record(self);
    self->m_NativeOffsets = nullptr;
    --g_LiveRecords;
}
template <int Index>
std::int32_t FakeGet(RectOffset* self)
{
    return Record(self)[Index];
}
template <int Index>
void FakeSet(RectOffset* self, std::int32_t value)
{
    static const char* const names[] = {"set_left", "set_right", "set_top", "set_bottom"};
    g_Calls.push_back(names[Index]);
    Record(self)[Index] = value;
}
std::int32_t FakeHorizontal(RectOffset* self)
{
    return Record(self)[0] + Record(self)[1];
}
std::int32_t FakeVertical(RectOffset* self)
{
    return Record(self)[2] + Record(self)[3];
}

class RectOffsetTest : public ::testing::Test
{
protected:
    RectOffsetTest()
    {
        Add("Init", &FakeInit);
        Add("Cleanup", &FakeCleanup);
        Add("get_left", &FakeGet<0>);
        Add("get_right", &FakeGet<1>);
        Add("get_top", &FakeGet<2>);
        Add("get_bottom", &FakeGet<3>);
        Add("set_left", &FakeSet<0>);
        Add("set_right", &FakeSet<1>);
        Add("set_top", &FakeSet<2>);
        Add("set_bottom", &FakeSet<3>);
        Add("get_horizontal", &FakeHorizontal);
        Add("get_vertical", &FakeVertical);
        g_Calls.clear();
        g_LiveRecords = 0;
    }

    template <typename Function>
    void Add(const char* member, Function function)
    {
        m_Names.push_back(std::string("VeltaEngine.RectOffset::") + member);
        m_Table.Add(m_Names.back().c_str(), reinterpret_cast<const void*>(function));
    }

private:
    std::vector<std::string> m_Names;
    InternalCallTable m_Table;
    InternalCallTable::ScopedProcessTable m_Scope{m_Table};
};
} // namespace

TEST_F(RectOffsetTest, TheFourValueConstructorInitialisesThenSetsInOrder)
{
    {
        const Quenix::Ref<RectOffset> offset = Quenix::New<RectOffset>(1, 2, 3, 4);
        EXPECT_EQ(offset->get_left(), 1);
        EXPECT_EQ(offset->get_bottom(), 4);
        EXPECT_EQ(offset->get_horizontal(), 3);
        EXPECT_EQ(offset->get_vertical(), 7);
        EXPECT_EQ(Quenix::ToUtf8(offset->ToString()),
                  "RectOffset(left 1, right 2, top 3, bottom 4)");
        EXPECT_EQ(g_LiveRecords, 1);
    }
    const std::vector<std::string> calls(g_Calls.begin(), g_Calls.end());
    const std::vector<std::string> expected = {"Init",    "set_left",   "set_right",
                                               "set_top", "set_bottom", "Cleanup"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(g_LiveRecords, 0);
}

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
    // Only the owner's own record was made, and none was freed.
    const std::vector<std::string> calls(g_Calls.begin(), g_Calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"Init", "set_top"}));
}
