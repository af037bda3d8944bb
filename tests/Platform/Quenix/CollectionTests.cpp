#include "Platform/Quenix/Collector.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Dictionary.h"
#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/StringUtf8.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Quenix;
using namespace Quenix::Literals;

int g_ItemsAlive = 0;

class Item : public Object
{
    QUENIX_CLASS(Item, Object);

public:
    Item() { ++g_ItemsAlive; }
    ~Item() override { --g_ItemsAlive; }
    List<Ref<Item>> children;
    Dictionary<std::int32_t, Ref<Item>> byId;
};

const ClassInfo& Item::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {
        DescribeField(&Item::children, "children", kFieldPublic),
        DescribeField(&Item::byId, "byId", kFieldPublic),
    };
    static const ClassInfo info = DescribeClass<Item>("Tests", "Item", fields);
    return info;
}

TEST(QuenixList, ItKeepsTheManagedLayoutThatNativeCodeReads)
{
    List<std::int32_t> list = List<std::int32_t>::Of({1, 2, 3});
    char* base = reinterpret_cast<char*>(list.Get());
    ArrayObject* items = *reinterpret_cast<ArrayObject**>(base + 16);
    EXPECT_EQ(items, list.Get()->_items.Get());
    EXPECT_EQ(*reinterpret_cast<std::int32_t*>(base + 24), 3);
    const ClassInfo* listClass = list.Get()->GetClass();
    EXPECT_STREQ(listClass->name, "List`1");
    EXPECT_STREQ(listClass->classNamespace, "System.Collections.Generic");
    ASSERT_EQ(listClass->fieldCount, 4u);
    EXPECT_STREQ(listClass->fields[1].name, "_items");
    EXPECT_EQ(listClass->fields[1].offset, 16u);
    EXPECT_EQ(listClass->genericArguments[0](), &ClassOf<std::int32_t>());
    EXPECT_EQ(listClass->fields[1].declaringClass, listClass);
    EXPECT_EQ(&ClassOf<List<float>>(), &ClassOf<List<float>>());
    EXPECT_NE(&ClassOf<List<float>>(), listClass);
}

TEST(QuenixList, EditingSearchingAndSorting)
{
    List<String> names = List<String>::New();
    names.Add("delta"_qs);
    names.Add("alpha"_qs);
    names.Insert(1, "charlie"_qs);
    names.Add("bravo"_qs);
    EXPECT_EQ(names.Count(), 4);
    EXPECT_EQ(names.IndexOf(String::FromUtf8("alpha")), 2);
    EXPECT_TRUE(names.Contains("bravo"_qs));
    names.Sort();
    std::string joined;
    for (const String& name : names)
        joined += ToUtf8(name) + " ";
    EXPECT_EQ(joined, "alpha bravo charlie delta ");
    EXPECT_TRUE(names.Remove("bravo"_qs));
    EXPECT_FALSE(names.Remove("echo"_qs));
    names.RemoveAt(0);
    EXPECT_EQ(ToUtf8(names[0]), "charlie");
    EXPECT_EQ(names.RemoveAll([](const String& s) { return s.StartsWith("d"_qs); }), 1);
    EXPECT_EQ(names.Count(), 1);
    EXPECT_EQ(ToUtf8(names.Find([](const String& s) { return s.Length() == 7; })), "charlie");
    EXPECT_TRUE(names.Find([](const String& s) { return s.Length() == 1; }).IsNull());

    List<std::int32_t> numbers = List<std::int32_t>::Of({5, 3, 9, 1});
    numbers.Sort([](std::int32_t a, std::int32_t b) { return b - a; });
    EXPECT_EQ(numbers[0], 9);
    EXPECT_EQ(numbers.FindAll([](std::int32_t v) { return v > 2; }).Count(), 3);
    numbers.Reverse();
    EXPECT_EQ(numbers.ToArray()[0], 1);
    numbers.Clear();
    EXPECT_EQ(numbers.Count(), 0);
}

TEST(QuenixList, BadIndexesAndChangesDuringEnumerationRaise)
{
    List<std::int32_t> numbers = List<std::int32_t>::Of({1, 2});
    EXPECT_THROW(numbers[2], Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(numbers[-1], Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(numbers.Insert(3, 0), Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(numbers.RemoveRange(1, 2), Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(List<std::int32_t>::New(-1), Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(
        {
            for (std::int32_t value : numbers)
                numbers.Add(value);
        },
        Thrown<System::InvalidOperationException>);
    EXPECT_THROW(List<std::int32_t>().Count(), Thrown<System::NullReferenceException>);
}

TEST(QuenixDictionary, EnumerationRunsInInsertionOrderAndReusesFreedEntries)
{
    Dictionary<std::int32_t, String> table = Dictionary<std::int32_t, String>::New();
    for (std::int32_t key : {40, 10, 30, 20})
        table.Add(key, String::Format("v{0}"_qs, key));
    table.Remove(10);
    table[50] = "v50"_qs; // takes the freed entry of 10
    table[30] = "w30"_qs; // replaces in place
    std::vector<std::int32_t> order;
    for (const auto& pair : table)
        order.push_back(pair.Key);
    EXPECT_EQ(order, (std::vector<std::int32_t>{40, 50, 30, 20}));
    EXPECT_EQ(ToUtf8(table.At(30)), "w30");
    String value;
    EXPECT_TRUE(table.TryGetValue(50, value));
    EXPECT_EQ(ToUtf8(value), "v50");
    EXPECT_FALSE(table.TryGetValue(10, value));
    EXPECT_TRUE(value.IsNull());
    EXPECT_EQ(table.Count(), 4);
    EXPECT_THROW(table.Add(40, "x"_qs), Thrown<System::ArgumentException>);
    EXPECT_THROW(table.At(99), Thrown<System::KeyNotFoundException>);
    EXPECT_EQ(table.Keys().Count(), 4);
    EXPECT_TRUE(table.ContainsValue("v40"_qs));
}

TEST(QuenixDictionary, GrowingKeepsEveryEntry)
{
    Dictionary<std::int32_t, std::int32_t> squares = Dictionary<std::int32_t, std::int32_t>::New();
    for (std::int32_t i = 0; i < 5000; ++i)
        squares.Add(i * 7, i * i);
    for (std::int32_t i = 0; i < 5000; i += 2)
        EXPECT_TRUE(squares.Remove(i * 7));
    EXPECT_EQ(squares.Count(), 2500);
    for (std::int32_t i = 1; i < 5000; i += 2)
        ASSERT_EQ(squares.At(i * 7), i * i);
    squares.Clear();
    EXPECT_EQ(squares.Count(), 0);
    EXPECT_FALSE(squares.ContainsKey(7));
}

TEST(QuenixDictionary, StringKeysUseTheSharedComparers)
{
    auto table = Dictionary<String, String>::New(System::StringComparer::get_OrdinalIgnoreCase());
    table["Content-Type"_qs] = "text/plain"_qs;
    String value;
    EXPECT_TRUE(table.TryGetValue("content-type"_qs, value));
    EXPECT_EQ(ToUtf8(value), "text/plain");
    table["CONTENT-TYPE"_qs] = "text/html"_qs;
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(System::StringComparer::get_OrdinalIgnoreCase(), System::StringComparer::get_OrdinalIgnoreCase());

    auto ordinal = Dictionary<String, std::int32_t>::New();
    ordinal.Add("a"_qs, 1);
    EXPECT_FALSE(ordinal.ContainsKey("A"_qs));
    EXPECT_THROW(ordinal.Add(String(), 2), Thrown<System::ArgumentNullException>);
    EXPECT_THROW(
        {
            for (const auto& pair : ordinal)
                ordinal.Set(pair.Key + "x"_qs, 0);
        },
        Thrown<System::InvalidOperationException>);
}

TEST(QuenixCollections, CyclesThroughListsAndDictionariesAreCollected)
{
    CollectFull();
    const int before = g_ItemsAlive;
    {
        Ref<Item> parent = New<Item>();
        parent->children = List<Ref<Item>>::New();
        Ref<Item> child = New<Item>();
        child->byId = Dictionary<std::int32_t, Ref<Item>>::New();
        child->byId.Add(1, parent);
        parent->children.Add(child);
    }
    EXPECT_EQ(g_ItemsAlive, before + 2);
    CollectFull();
    EXPECT_EQ(g_ItemsAlive, before);
}
} // namespace
