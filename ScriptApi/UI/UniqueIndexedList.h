#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/Dictionary.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/Object.h"

#include <cstdint>
#include <functional>

namespace VeltaEngine::UI
{
// A list of unique items, each found by its index in constant time: the item list and a
// dictionary from item to its index. Removal moves the last item into the freed place, so the
// order of the rest is not kept. One body serves every item type (references); the typed form
// below only casts.
class UniqueIndexedListCore : public Quenix::Object
{
    QUENIX_CLASS(UniqueIndexedListCore, Quenix::Object);

public:
    using Item = Quenix::Ref<Quenix::Object>;

    UniqueIndexedListCore();

    // Appends without a uniqueness check: a present item is appended, then the dictionary's add
    // raises ArgumentException.
    void Add(const Item& item);
    bool AddUnique(const Item& item);
    bool Remove(const Item& item);
    void Clear();
    bool Contains(const Item& item) const { return m_Indices.ContainsKey(item); }
    void CopyTo(const Quenix::Array<Item>& array, std::int32_t start) const;
    std::int32_t get_Count() const { return m_List.Count(); }
    bool get_IsReadOnly() const { return false; }
    std::int32_t IndexOf(const Item& item) const;
    // Always raises NotSupportedException.
    void Insert(std::int32_t index, const Item& item);
    void RemoveAt(std::int32_t index);
    const Item& GetAt(std::int32_t index) const { return m_List[index]; }
    void SetAt(std::int32_t index, const Item& item);
    void RemoveAll(const std::function<bool(const Item&)>& match);
    void Sort(const std::function<std::int32_t(const Item&, const Item&)>& comparison);
    // Always raises NotImplementedException.
    void GetEnumerator();

private:
    Quenix::List<Item> m_List;
    Quenix::Dictionary<Item, std::int32_t> m_Indices;
};

template <class T>
class UniqueIndexedList final : public UniqueIndexedListCore
{
public:
    using Typed = Quenix::Ref<T>;

    void Add(const Typed& item) { UniqueIndexedListCore::Add(item); }
    bool AddUnique(const Typed& item) { return UniqueIndexedListCore::AddUnique(item); }
    bool Remove(const Typed& item) { return UniqueIndexedListCore::Remove(item); }
    bool Contains(const Typed& item) const { return UniqueIndexedListCore::Contains(item); }
    std::int32_t IndexOf(const Typed& item) const { return UniqueIndexedListCore::IndexOf(item); }
    Typed GetAt(std::int32_t index) const
    {
        return Typed(static_cast<T*>(UniqueIndexedListCore::GetAt(index).Get()));
    }
    Typed operator[](std::int32_t index) const { return GetAt(index); }
    void SetAt(std::int32_t index, const Typed& item) { UniqueIndexedListCore::SetAt(index, item); }
    template <class Predicate>
    void RemoveAll(Predicate match)
    {
        UniqueIndexedListCore::RemoveAll([&](const Item& item) { return match(Typed(static_cast<T*>(item.Get()))); });
    }
    template <class Comparison>
    void Sort(Comparison comparison)
    {
        UniqueIndexedListCore::Sort([&](const Item& a, const Item& b) {
            return comparison(Typed(static_cast<T*>(a.Get())), Typed(static_cast<T*>(b.Get())));
        });
    }
};
} // namespace VeltaEngine::UI
