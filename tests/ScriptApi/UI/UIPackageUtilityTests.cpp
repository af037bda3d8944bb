#include "Platform/Quenix/Heap.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "ScriptApi/UI/ReusePool.h"
#include "ScriptApi/UI/UniqueIndexedList.h"
#include "ScriptApi/VeltaEngine/Color32.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <string>
#include <vector>

// The UI package's indexed set and pools: swap-with-last removal keeps every index right, and
// the pools count, reuse and report a double release.
namespace
{
using Quenix::Ref;
using VeltaEngine::UI::ReusePool;
using VeltaEngine::UI::SharedListPool;
using VeltaEngine::UI::UniqueIndexedList;

class Item final : public Quenix::Object
{
    QUENIX_CLASS(Item, Quenix::Object);

public:
    explicit Item(int v = 0) : value(v) {}
    int value;
};
} // namespace

const Quenix::ClassInfo& Item::DescribeQuenixClass()
{
    static const Quenix::ClassInfo info = Quenix::DescribeClass<Item>("Tests", "Item");
    return info;
}

namespace
{
using Set = UniqueIndexedList<Item>;

class UIPackageUtilityTest : public ScriptingBridgeTest
{
protected:
    void TearDown() override
    {
        m_Items.clear();
        ScriptingBridgeTest::TearDown();
    }
    Ref<Set> SetOf(int count)
    {
        Ref<Set> set = Quenix::New<Set>();
        for (int i = 0; i < count; ++i)
        {
            m_Items.push_back(Quenix::New<Item>(i));
            set->Add(m_Items.back());
        }
        return set;
    }
    // The values in list order, each checked against its mapped index.
    static std::vector<int> Values(const Ref<Set>& set)
    {
        std::vector<int> values;
        for (int i = 0; i < set->get_Count(); ++i)
        {
            EXPECT_EQ(set->IndexOf(set->GetAt(i)), i);
            values.push_back(set->GetAt(i)->value);
        }
        return values;
    }
    std::vector<Ref<Item>> m_Items;
};

TEST_F(UIPackageUtilityTest, RemovalMovesTheLastItemIntoThePlace)
{
    Ref<Set> set = SetOf(4);
    EXPECT_TRUE(set->Remove(m_Items[1]));
    EXPECT_EQ(Values(set), (std::vector<int>{0, 3, 2}));
    EXPECT_EQ(set->IndexOf(m_Items[3]), 1);
    EXPECT_EQ(set->IndexOf(m_Items[1]), -1);
    EXPECT_FALSE(set->Remove(m_Items[1]));
    // The last one goes without a move.
    EXPECT_TRUE(set->Remove(m_Items[2]));
    EXPECT_EQ(Values(set), (std::vector<int>{0, 3}));

    EXPECT_FALSE(set->AddUnique(m_Items[0]));
    EXPECT_TRUE(set->AddUnique(m_Items[1]));
    EXPECT_EQ(Values(set), (std::vector<int>{0, 3, 1}));
    // A plain add of a present item is appended before the dictionary refuses it.
    EXPECT_EQ(RaisedBy([&] { set->Add(m_Items[0]); }).first, "ArgumentException");
    EXPECT_EQ(RaisedBy([&] { set->Insert(0, m_Items[2]); }).first, "NotSupportedException");
    EXPECT_EQ(RaisedBy([&] { set->GetEnumerator(); }).first, "NotImplementedException");
}

TEST_F(UIPackageUtilityTest, SettingSortingAndRemovingAllKeepTheIndices)
{
    Ref<Set> set = SetOf(2);
    Ref<Item> x = Quenix::New<Item>(9);
    set->SetAt(1, x);
    EXPECT_EQ(Values(set), (std::vector<int>{0, 9}));
    EXPECT_EQ(set->IndexOf(m_Items[1]), -1);

    Ref<Set> five = SetOf(5);
    five->Sort([](const Ref<Item>& a, const Ref<Item>& b) { return b->value - a->value; });
    EXPECT_EQ(Values(five), (std::vector<int>{4, 3, 2, 1, 0}));
    int accepted = 0;
    five->RemoveAll([&](const Ref<Item>&) { ++accepted; return true; });
    EXPECT_EQ(accepted, 5);
    EXPECT_EQ(five->get_Count(), 0);

    Ref<Set> odd = SetOf(6);
    odd->RemoveAll([](const Ref<Item>& item) { return item->value % 2 == 1; });
    EXPECT_EQ(odd->get_Count(), 3);
    for (int i = 0; i < odd->get_Count(); ++i)
        EXPECT_EQ(odd->GetAt(i)->value % 2, 0);
}

int g_Got = 0;
int g_Released = 0;

void CountGet(Ref<Item>)
{
    ++g_Got;
}

void CountRelease(Ref<Item>)
{
    ++g_Released;
}

TEST_F(UIPackageUtilityTest, PoolsCountReuseAndReportADoubleRelease)
{
    using Pool = ReusePool<Ref<Item>>;
    g_Got = g_Released = 0;
    Ref<Pool> pool = Quenix::New<Pool>(Pool::Action::Bind<&CountGet>(), Pool::Action::Bind<&CountRelease>());
    Ref<Item> a = pool->Get();
    Ref<Item> b = pool->Get();
    pool->Get();
    pool->Release(b);
    EXPECT_EQ(pool->get_CountAll(), 3);
    EXPECT_EQ(pool->get_CountActive(), 2);
    EXPECT_EQ(pool->get_CountInactive(), 1);
    EXPECT_EQ(pool->Get().Get(), b.Get());
    EXPECT_EQ(g_Got, 4);
    EXPECT_EQ(g_Released, 1);

    Logged().clear();
    Quenix::List<VeltaEngine::Color32> list = SharedListPool<VeltaEngine::Color32>::Get();
    list.Add(VeltaEngine::Color32(1, 2, 3, 4));
    SharedListPool<VeltaEngine::Color32>::Release(list);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(Logged().empty());
    SharedListPool<VeltaEngine::Color32>::Release(list);
    EXPECT_EQ(Logged().size(), 1u);
    EXPECT_EQ(SharedListPool<VeltaEngine::Color32>::s_Pool->get_CountInactive(), 2);
}
} // namespace
