#include "ScriptApi/UI/UniqueIndexedList.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/ListImpl.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Throw.h"

namespace VeltaEngine::UI
{
using namespace Quenix::Literals;

UniqueIndexedListCore::UniqueIndexedListCore()
    : m_List(Quenix::List<Item>::New()), m_Indices(Quenix::Dictionary<Item, std::int32_t>::New())
{
}

void UniqueIndexedListCore::Add(const Item& item)
{
    m_List.Add(item);
    m_Indices.Add(item, m_List.Count() - 1);
}

bool UniqueIndexedListCore::AddUnique(const Item& item)
{
    if (m_Indices.ContainsKey(item))
        return false;
    Add(item);
    return true;
}

bool UniqueIndexedListCore::Remove(const Item& item)
{
    const std::int32_t index = IndexOf(item);
    if (index == -1)
        return false;
    RemoveAt(index);
    return true;
}

void UniqueIndexedListCore::Clear()
{
    m_List.Clear();
    m_Indices.Clear();
}

void UniqueIndexedListCore::CopyTo(const Quenix::Array<Item>& array, std::int32_t start) const
{
    const std::int32_t count = m_List.Count();
    if (array.IsNull())
        Quenix::Throw<System::ArgumentNullException>("array"_qs);
    if (start < 0 || start > array.Length() - count)
        Quenix::Throw<System::ArgumentException>("Destination array was not long enough."_qs);
    for (std::int32_t i = 0; i < count; ++i)
        array[start + i] = m_List[i];
}

std::int32_t UniqueIndexedListCore::IndexOf(const Item& item) const
{
    std::int32_t index = 0;
    return m_Indices.TryGetValue(item, index) ? index : -1;
}

void UniqueIndexedListCore::Insert(std::int32_t, const Item&)
{
    Quenix::Throw<System::NotSupportedException>(
        "Random Access is only allowed on the list; insertion would break the item indices."_qs);
}

void UniqueIndexedListCore::RemoveAt(std::int32_t index)
{
    const Item item = m_List[index];
    m_Indices.Remove(item);
    const std::int32_t last = m_List.Count() - 1;
    if (index == last)
    {
        m_List.RemoveAt(index);
        return;
    }
    const Item moved = m_List[last];
    m_List.set_Item(index, moved);
    m_Indices.Set(moved, index);
    m_List.RemoveAt(last);
}

void UniqueIndexedListCore::SetAt(std::int32_t index, const Item& item)
{
    const Item old = m_List[index];
    m_Indices.Remove(old);
    m_List.set_Item(index, item);
    m_Indices.Add(item, index);
}

void UniqueIndexedListCore::RemoveAll(const std::function<bool(const Item&)>& match)
{
    std::int32_t i = 0;
    while (i < m_List.Count())
    {
        const Item item = m_List[i];
        if (match(item))
            Remove(item);
        else
            ++i;
    }
}

void UniqueIndexedListCore::Sort(const std::function<std::int32_t(const Item&, const Item&)>& comparison)
{
    m_List.Sort(comparison);
    for (std::int32_t i = 0; i < m_List.Count(); ++i)
        m_Indices.Set(m_List[i], i);
}

void UniqueIndexedListCore::GetEnumerator()
{
    Quenix::Throw<System::NotImplementedException>("The indexed set is walked by index."_qs);
}

const Quenix::ClassInfo& UniqueIndexedListCore::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {
        DescribeField(&UniqueIndexedListCore::m_List, "m_List", kFieldPrivate),
        DescribeField(&UniqueIndexedListCore::m_Indices, "m_Dictionary", kFieldPrivate),
    };
    static const ClassInfo info =
        DescribeClass<UniqueIndexedListCore>("VeltaEngine.UI", "UniqueIndexedList`1", fields);
    return info;
}
} // namespace VeltaEngine::UI
