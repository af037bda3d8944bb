#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/HandleTraits.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/Primitives.h"

#include <cstdint>
#include <initializer_list>

namespace Quenix
{
namespace detail
{
// Links a record's fields and methods to it (done for image classes when they are added).
void AdoptClassMembers(const ClassInfo& info);
// The records of the generic list: the definition "List`1" and one instance per element class.
const ClassInfo& ListDefinitionClass();
ClassInfo MakeListClass(ClassGetter itemsClass, const ClassGetter* arguments, Ref<Object> (*create)());
[[noreturn]] void ThrowListIndex();
[[noreturn]] void ThrowListCapacity();
[[noreturn]] void ThrowCollectionModified();
} // namespace detail

// The list object as native code reads it: the item array at 16, the count at 24 and the version
// at 28 (stepped by every change).
template <class T>
class ListObject final : public Object
{
public:
    static const ClassInfo& StaticClass()
    {
        static const ClassGetter arguments[] = {&ClassGetterOf<T>};
        static const ClassInfo info = detail::MakeListClass(&ClassGetterOf<Array<T>>, arguments, &Create);
        static const bool adopted = (detail::AdoptClassMembers(info), true);
        (void)adopted;
        return info;
    }

    static Ref<Quenix::Object> Create() { return Ref<Quenix::Object>(New<ListObject>()); }

    Array<T> _items;
    std::int32_t _size = 0;
    std::int32_t _version = 0;
};

// System.Collections.Generic.List<T> as a nullable handle. Indexing outside the count raises
// ArgumentOutOfRangeException; changing the list inside a range-for over it raises
// InvalidOperationException at the next step. Searches by value, sorting and the callable forms
// are in ListImpl.h.
template <class T>
class List
{
public:
    using Object = ListObject<T>;

    List() = default;
    List(decltype(nullptr)) {}
    explicit List(Ref<Object> object) : m_Object(static_cast<Ref<Object>&&>(object)) {}

    static List New(std::int32_t capacity = 0);
    static List Of(std::initializer_list<T> values)
    {
        List list = New(static_cast<std::int32_t>(values.size()));
        for (const T& value : values)
            list.Add(value);
        return list;
    }

    Object* Get() const { return m_Object.Get(); }
    bool IsNull() const { return m_Object.Get() == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    bool operator==(decltype(nullptr)) const { return IsNull(); }
    bool operator==(const List& other) const { return m_Object.Get() == other.m_Object.Get(); }

    std::int32_t Count() const { return m_Object->_size; }
    std::int32_t get_Count() const { return Count(); }
    std::int32_t Capacity() const { return m_Object->_items.IsNull() ? 0 : m_Object->_items.Length(); }
    T& operator[](std::int32_t index) const
    {
        Object* list = m_Object.operator->();
        if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(list->_size)) [[unlikely]]
            detail::ThrowListIndex();
        return list->_items.Data()[index];
    }
    void set_Item(std::int32_t index, const T& value) const
    {
        (*this)[index] = value;
        ++m_Object->_version;
    }

    void Add(const T& value) const
    {
        Object* list = m_Object.operator->();
        if (list->_items.IsNull() || list->_size == list->_items.Length())
            Grow(list, list->_size + 1);
        list->_items.Data()[list->_size++] = value;
        ++list->_version;
    }
    void Insert(std::int32_t index, const T& value) const;
    void RemoveAt(std::int32_t index) const;
    void RemoveRange(std::int32_t index, std::int32_t count) const;
    void Clear() const;
    void AddRange(const List& other) const;
    void Reverse() const;
    Array<T> ToArray() const;
    bool Contains(const T& value) const;
    std::int32_t IndexOf(const T& value) const;
    bool Remove(const T& value) const;
    template <class Predicate>
    T Find(Predicate&& match) const;
    template <class Predicate>
    std::int32_t FindIndex(Predicate&& match) const;
    template <class Predicate>
    List FindAll(Predicate&& match) const;
    template <class Predicate>
    bool Exists(Predicate&& match) const;
    template <class Predicate>
    std::int32_t RemoveAll(Predicate&& match) const;
    template <class Action>
    void ForEach(Action&& action) const;
    // Sorts by the comparison (a callable returning <0, 0 or >0), or by the default order.
    template <class Comparison>
    void Sort(Comparison&& comparison) const;
    void Sort() const;

    class Iterator
    {
    public:
        Iterator(Ref<Object> list, std::int32_t index) : m_List(static_cast<Ref<Object>&&>(list)), m_Index(index)
        {
            if (m_List.Get() != nullptr)
                m_Version = m_List->_version;
        }
        T& operator*() const { return m_List->_items.Data()[m_Index]; }
        T* operator->() const { return &m_List->_items.Data()[m_Index]; }
        Iterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        bool operator!=(const Iterator& end) const
        {
            if (m_List->_version != m_Version) [[unlikely]]
                detail::ThrowCollectionModified();
            return m_Index < m_List->_size && m_Index != end.m_Index;
        }

    private:
        Ref<Object> m_List;
        std::int32_t m_Index = 0;
        std::int32_t m_Version = 0;
    };
    Iterator begin() const { return Iterator(Ref<Object>(m_Object.operator->()), 0); }
    Iterator end() const { return Iterator(nullptr, 0x7FFFFFFF); }

private:
    static void Grow(Object* list, std::int32_t needed)
    {
        std::int32_t capacity = list->_items.IsNull() || list->_items.Length() == 0 ? 4 : list->_items.Length() * 2;
        if (capacity < needed)
            capacity = needed;
        SetCapacity(list, capacity);
    }
    static void SetCapacity(Object* list, std::int32_t capacity)
    {
        Array<T> items = Array<T>::New(capacity);
        for (std::int32_t i = 0; i < list->_size; ++i)
            items.Data()[i] = static_cast<T&&>(list->_items.Data()[i]);
        list->_items = items;
    }

    Ref<Object> m_Object;
};

template <class T>
List<T> List<T>::New(std::int32_t capacity)
{
    if (capacity < 0)
        detail::ThrowListCapacity();
    List list(Quenix::New<Object>());
    list.m_Object->_items = Array<T>::New(capacity);
    return list;
}

template <class T>
struct ClassOfType<List<T>>
{
    static const ClassInfo& Get() { return ListObject<T>::StaticClass(); }
};

template <class T>
struct HandleTraits<List<T>>
{
    static constexpr bool kIsHandle = true;
    static List<T> FromObject(Object* object) { return List<T>(Ref<ListObject<T>>(static_cast<ListObject<T>*>(object))); }
    static Object* ToObject(const List<T>& value) { return value.Get(); }
};
} // namespace Quenix
