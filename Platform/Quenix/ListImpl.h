#pragma once

// The bodies of List<T> that are not inline in List.h: include this in the .cpp that calls them.

#include "Platform/Quenix/Equality.h"
#include "Platform/Quenix/List.h"

#include <algorithm>
#include <utility>

namespace Quenix
{
namespace detail
{
[[noreturn]] void ThrowListArgument(const char* parameterName);
}

template <class T>
void List<T>::Insert(std::int32_t index, const T& value) const
{
    Object* list = m_Object.operator->();
    if (static_cast<std::uint32_t>(index) > static_cast<std::uint32_t>(list->_size))
        detail::ThrowListIndex();
    if (list->_items.IsNull() || list->_size == list->_items.Length())
        Grow(list, list->_size + 1);
    T* items = list->_items.Data();
    for (std::int32_t i = list->_size; i > index; --i)
        items[i] = std::move(items[i - 1]);
    items[index] = value;
    ++list->_size;
    ++list->_version;
}

template <class T>
void List<T>::RemoveAt(std::int32_t index) const
{
    RemoveRange(index, 1);
}

template <class T>
void List<T>::RemoveRange(std::int32_t index, std::int32_t count) const
{
    Object* list = m_Object.operator->();
    if (index < 0 || count < 0 || index > list->_size - count)
        detail::ThrowListIndex();
    if (count == 0)
        return;
    T* items = list->_items.Data();
    for (std::int32_t i = index; i + count < list->_size; ++i)
        items[i] = std::move(items[i + count]);
    for (std::int32_t i = list->_size - count; i < list->_size; ++i)
        items[i] = T();
    list->_size -= count;
    ++list->_version;
}

template <class T>
void List<T>::Clear() const
{
    Object* list = m_Object.operator->();
    T* items = list->_items.IsNull() ? nullptr : list->_items.Data();
    for (std::int32_t i = 0; i < list->_size; ++i)
        items[i] = T();
    list->_size = 0;
    ++list->_version;
}

template <class T>
void List<T>::AddRange(const List& other) const
{
    if (other.IsNull())
        detail::ThrowListArgument("collection");
    const std::int32_t count = other.Count();
    for (std::int32_t i = 0; i < count; ++i)
        Add(other.Get()->_items.Data()[i]);
}

template <class T>
void List<T>::Reverse() const
{
    Object* list = m_Object.operator->();
    if (list->_size > 0)
        std::reverse(list->_items.Data(), list->_items.Data() + list->_size);
    ++list->_version;
}

template <class T>
Array<T> List<T>::ToArray() const
{
    Object* list = m_Object.operator->();
    Array<T> result = Array<T>::New(list->_size);
    for (std::int32_t i = 0; i < list->_size; ++i)
        result.Data()[i] = list->_items.Data()[i];
    return result;
}

template <class T>
std::int32_t List<T>::IndexOf(const T& value) const
{
    Object* list = m_Object.operator->();
    for (std::int32_t i = 0; i < list->_size; ++i)
        if (DefaultEquality<T>::Equals(list->_items.Data()[i], value))
            return i;
    return -1;
}

template <class T>
bool List<T>::Contains(const T& value) const
{
    return IndexOf(value) >= 0;
}

template <class T>
bool List<T>::Remove(const T& value) const
{
    const std::int32_t index = IndexOf(value);
    if (index < 0)
        return false;
    RemoveAt(index);
    return true;
}

template <class T>
template <class Predicate>
T List<T>::Find(Predicate&& match) const
{
    Object* list = m_Object.operator->();
    for (std::int32_t i = 0; i < list->_size; ++i)
        if (match(list->_items.Data()[i]))
            return list->_items.Data()[i];
    return T();
}

template <class T>
template <class Predicate>
std::int32_t List<T>::FindIndex(Predicate&& match) const
{
    Object* list = m_Object.operator->();
    for (std::int32_t i = 0; i < list->_size; ++i)
        if (match(list->_items.Data()[i]))
            return i;
    return -1;
}

template <class T>
template <class Predicate>
List<T> List<T>::FindAll(Predicate&& match) const
{
    Object* list = m_Object.operator->();
    List result = New();
    for (std::int32_t i = 0; i < list->_size; ++i)
        if (match(list->_items.Data()[i]))
            result.Add(list->_items.Data()[i]);
    return result;
}

template <class T>
template <class Predicate>
bool List<T>::Exists(Predicate&& match) const
{
    return FindIndex(std::forward<Predicate>(match)) >= 0;
}

template <class T>
template <class Predicate>
std::int32_t List<T>::RemoveAll(Predicate&& match) const
{
    Object* list = m_Object.operator->();
    T* items = list->_items.Data();
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < list->_size; ++i)
    {
        if (match(items[i]))
            continue;
        if (kept != i)
            items[kept] = std::move(items[i]);
        ++kept;
    }
    const std::int32_t removed = list->_size - kept;
    for (std::int32_t i = kept; i < list->_size; ++i)
        items[i] = T();
    list->_size = kept;
    ++list->_version;
    return removed;
}

template <class T>
template <class Action>
void List<T>::ForEach(Action&& action) const
{
    Object* list = m_Object.operator->();
    const std::int32_t version = list->_version;
    for (std::int32_t i = 0; i < list->_size; ++i)
    {
        action(list->_items.Data()[i]);
        if (list->_version != version)
            detail::ThrowCollectionModified();
    }
}

template <class T>
template <class Comparison>
void List<T>::Sort(Comparison&& comparison) const
{
    Object* list = m_Object.operator->();
    if (list->_size > 1)
        std::stable_sort(list->_items.Data(), list->_items.Data() + list->_size,
                         [&](const T& a, const T& b) { return comparison(a, b) < 0; });
    ++list->_version;
}

template <class T>
void List<T>::Sort() const
{
    if constexpr (std::is_same_v<T, String>)
        Sort([](const String& a, const String& b) { return String::Compare(a, b, StringComparison::CurrentCulture); });
    else
        Sort([](const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); });
}
} // namespace Quenix
