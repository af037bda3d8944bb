#pragma once

#include "Platform/Quenix/Array.h"
#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Equality.h"
#include "Platform/Quenix/HandleTraits.h"
#include "Platform/Quenix/Heap.h"
#include "Platform/Quenix/List.h"
#include "Platform/Quenix/Object.h"
#include "Platform/Quenix/StringComparer.h"

#include <cstdint>
#include <type_traits>

namespace Quenix
{
namespace detail
{
const ClassInfo& DictionaryDefinitionClass();
ClassInfo MakeDictionaryClass(const ClassGetter* arguments, const FieldInfo* fields, std::uint32_t fieldCount,
                              Ref<Object> (*create)());
[[noreturn]] void ThrowDuplicateKey();
[[noreturn]] void ThrowKeyNotFound();
[[noreturn]] void ThrowNullKey();
std::int32_t DictionaryPrime(std::int32_t minimum);
} // namespace detail

// The dictionary object: entries (hash code, next entry, key, value) in parallel arrays and
// buckets holding entry index + 1. Removed entries go on a free list and are reused first, so
// enumeration runs in insertion order except where a freed entry was taken again, as in the
// class library.
template <class K, class V>
class DictionaryObject final : public Object
{
public:
    static const ClassInfo& StaticClass()
    {
        static const ClassGetter arguments[] = {&ClassGetterOf<K>, &ClassGetterOf<V>};
        static const FieldInfo fields[] = {
            Field("buckets", &ClassGetterOf<Array<std::int32_t>>, 16, kFieldReference),
            Field("hashCodes", &ClassGetterOf<Array<std::int32_t>>, 24, kFieldReference),
            Field("next", &ClassGetterOf<Array<std::int32_t>>, 32, kFieldReference),
            Field("keys", &ClassGetterOf<Array<K>>, 40, kFieldReference),
            Field("values", &ClassGetterOf<Array<V>>, 48, kFieldReference),
            Field("comparer", &ClassGetterOf<Ref<System::StringComparer>>, 56, kFieldReference),
        };
        static const ClassInfo info = detail::MakeDictionaryClass(arguments, fields, 6, &Create);
        static const bool adopted = (detail::AdoptClassMembers(info), true);
        (void)adopted;
        return info;
    }
    static Ref<Quenix::Object> Create() { return Ref<Quenix::Object>(New<DictionaryObject>()); }

    Array<std::int32_t> m_Buckets;
    Array<std::int32_t> m_HashCodes; // -1: a free entry
    Array<std::int32_t> m_Next;
    Array<K> m_Keys;
    Array<V> m_Values;
    Ref<System::StringComparer> m_Comparer; // string keys only; null: ordinal
    std::int32_t m_Count = 0;                // entries used so far, free ones included
    std::int32_t m_Version = 0;
    std::int32_t m_FreeList = -1;
    std::int32_t m_FreeCount = 0;

private:
    static FieldInfo Field(const char* name, ClassGetter type, std::uint32_t offset, std::uint32_t flags)
    {
        FieldInfo field;
        field.name = name;
        field.type = type;
        field.offset = offset;
        field.flags = kFieldPrivate | flags;
        return field;
    }
};

template <class K, class V>
struct KeyValuePair
{
    K Key;
    V Value;
};

// System.Collections.Generic.Dictionary<K,V> as a nullable handle.
template <class K, class V>
class Dictionary
{
public:
    using Object = DictionaryObject<K, V>;

    Dictionary() = default;
    Dictionary(decltype(nullptr)) {}
    explicit Dictionary(Ref<Object> object) : m_Object(static_cast<Ref<Object>&&>(object)) {}

    static Dictionary New(std::int32_t capacity = 0) { return New(nullptr, capacity); }
    // A dictionary of string keys compared by one of the shared string comparers.
    static Dictionary New(const Ref<System::StringComparer>& comparer, std::int32_t capacity = 0)
    {
        Dictionary dictionary(Quenix::New<Object>());
        dictionary.m_Object->m_Comparer = comparer;
        if (capacity > 0)
            dictionary.Initialize(capacity);
        return dictionary;
    }

    Object* Get() const { return m_Object.Get(); }
    bool IsNull() const { return m_Object.Get() == nullptr; }
    explicit operator bool() const { return !IsNull(); }
    bool operator==(decltype(nullptr)) const { return IsNull(); }

    std::int32_t Count() const { return m_Object->m_Count - m_Object->m_FreeCount; }
    std::int32_t get_Count() const { return Count(); }

    void Add(const K& key, const V& value) const { Insert(key, value, true); }
    // The indexer's store: adds or replaces.
    void Set(const K& key, const V& value) const { Insert(key, value, false); }
    // The indexer's read: a missing key raises KeyNotFoundException.
    V& At(const K& key) const
    {
        const std::int32_t entry = FindEntry(key);
        if (entry < 0)
            detail::ThrowKeyNotFound();
        return m_Object->m_Values.Data()[entry];
    }

    class Item
    {
    public:
        Item(const Dictionary& dictionary, const K& key) : m_Dictionary(dictionary), m_Key(key) {}
        operator V&() const { return m_Dictionary.At(m_Key); }
        const Item& operator=(const V& value) const
        {
            m_Dictionary.Set(m_Key, value);
            return *this;
        }

    private:
        const Dictionary& m_Dictionary;
        const K& m_Key;
    };
    Item operator[](const K& key) const { return Item(*this, key); }

    bool TryGetValue(const K& key, V& value) const
    {
        const std::int32_t entry = FindEntry(key);
        if (entry < 0)
        {
            value = V();
            return false;
        }
        value = m_Object->m_Values.Data()[entry];
        return true;
    }
    bool ContainsKey(const K& key) const { return FindEntry(key) >= 0; }
    bool ContainsValue(const V& value) const
    {
        Object* dictionary = m_Object.operator->();
        for (std::int32_t i = 0; i < dictionary->m_Count; ++i)
            if (dictionary->m_HashCodes.Data()[i] >= 0 && DefaultEquality<V>::Equals(dictionary->m_Values.Data()[i], value))
                return true;
        return false;
    }
    bool Remove(const K& key) const
    {
        Object* dictionary = m_Object.operator->();
        CheckKey(key);
        if (dictionary->m_Buckets.IsNull())
            return false;
        const std::int32_t hash = HashOf(key);
        const std::int32_t bucket = hash % dictionary->m_Buckets.Length();
        std::int32_t previous = -1;
        for (std::int32_t i = dictionary->m_Buckets.Data()[bucket] - 1; i >= 0; previous = i, i = dictionary->m_Next.Data()[i])
        {
            if (dictionary->m_HashCodes.Data()[i] != hash || !KeysEqual(dictionary->m_Keys.Data()[i], key))
                continue;
            if (previous < 0)
                dictionary->m_Buckets.Data()[bucket] = dictionary->m_Next.Data()[i] + 1;
            else
                dictionary->m_Next.Data()[previous] = dictionary->m_Next.Data()[i];
            dictionary->m_HashCodes.Data()[i] = -1;
            dictionary->m_Next.Data()[i] = dictionary->m_FreeList;
            dictionary->m_Keys.Data()[i] = K();
            dictionary->m_Values.Data()[i] = V();
            dictionary->m_FreeList = i;
            ++dictionary->m_FreeCount;
            ++dictionary->m_Version;
            return true;
        }
        return false;
    }
    void Clear() const
    {
        Object* dictionary = m_Object.operator->();
        if (dictionary->m_Count == 0)
            return;
        for (std::int32_t i = 0; i < dictionary->m_Buckets.Length(); ++i)
            dictionary->m_Buckets.Data()[i] = 0;
        for (std::int32_t i = 0; i < dictionary->m_Count; ++i)
        {
            dictionary->m_HashCodes.Data()[i] = -1;
            dictionary->m_Keys.Data()[i] = K();
            dictionary->m_Values.Data()[i] = V();
        }
        dictionary->m_Count = 0;
        dictionary->m_FreeList = -1;
        dictionary->m_FreeCount = 0;
        ++dictionary->m_Version;
    }
    List<K> Keys() const
    {
        List<K> keys = List<K>::New(Count());
        for (const KeyValuePair<K, V>& pair : *this)
            keys.Add(pair.Key);
        return keys;
    }
    List<V> Values() const
    {
        List<V> values = List<V>::New(Count());
        for (const KeyValuePair<K, V>& pair : *this)
            values.Add(pair.Value);
        return values;
    }

    class Iterator
    {
    public:
        Iterator(Ref<Object> dictionary, std::int32_t index) : m_Dictionary(static_cast<Ref<Object>&&>(dictionary)), m_Index(index)
        {
            if (m_Dictionary.Get() != nullptr)
            {
                m_Version = m_Dictionary->m_Version;
                SkipFree();
            }
        }
        KeyValuePair<K, V> operator*() const
        {
            return {m_Dictionary->m_Keys.Data()[m_Index], m_Dictionary->m_Values.Data()[m_Index]};
        }
        Iterator& operator++()
        {
            ++m_Index;
            SkipFree();
            return *this;
        }
        bool operator!=(const Iterator&) const
        {
            if (m_Dictionary->m_Version != m_Version) [[unlikely]]
                detail::ThrowCollectionModified();
            return m_Index < m_Dictionary->m_Count;
        }

    private:
        void SkipFree()
        {
            while (m_Index < m_Dictionary->m_Count && m_Dictionary->m_HashCodes.Data()[m_Index] < 0)
                ++m_Index;
        }
        Ref<Object> m_Dictionary;
        std::int32_t m_Index = 0;
        std::int32_t m_Version = 0;
    };
    Iterator begin() const { return Iterator(Ref<Object>(m_Object.operator->()), 0); }
    Iterator end() const { return Iterator(nullptr, 0); }

private:
    static void CheckKey(const K& key)
    {
        if constexpr (kIsHandle<K>)
            if (HandleTraits<K>::ToObject(key) == nullptr)
                detail::ThrowNullKey();
    }
    std::int32_t HashOf(const K& key) const
    {
        std::int32_t hash;
        if constexpr (std::is_same_v<K, String>)
            hash = m_Object->m_Comparer ? m_Object->m_Comparer->GetHashCode(key) : key.GetHashCode();
        else
            hash = DefaultEquality<K>::HashCode(key);
        return hash & 0x7FFFFFFF;
    }
    bool KeysEqual(const K& a, const K& b) const
    {
        if constexpr (std::is_same_v<K, String>)
            return m_Object->m_Comparer ? m_Object->m_Comparer->Equals(a, b) : a == b;
        else
            return DefaultEquality<K>::Equals(a, b);
    }
    std::int32_t FindEntry(const K& key) const
    {
        Object* dictionary = m_Object.operator->();
        CheckKey(key);
        if (dictionary->m_Buckets.IsNull())
            return -1;
        const std::int32_t hash = HashOf(key);
        for (std::int32_t i = dictionary->m_Buckets.Data()[hash % dictionary->m_Buckets.Length()] - 1; i >= 0;
             i = dictionary->m_Next.Data()[i])
            if (dictionary->m_HashCodes.Data()[i] == hash && KeysEqual(dictionary->m_Keys.Data()[i], key))
                return i;
        return -1;
    }
    void Initialize(std::int32_t capacity) const
    {
        Object* dictionary = m_Object.Get();
        const std::int32_t size = detail::DictionaryPrime(capacity);
        dictionary->m_Buckets = Array<std::int32_t>::New(size);
        dictionary->m_HashCodes = Array<std::int32_t>::New(size);
        dictionary->m_Next = Array<std::int32_t>::New(size);
        dictionary->m_Keys = Array<K>::New(size);
        dictionary->m_Values = Array<V>::New(size);
        dictionary->m_FreeList = -1;
    }
    void Resize() const
    {
        Object* dictionary = m_Object.Get();
        const std::int32_t size = detail::DictionaryPrime(dictionary->m_Count * 2);
        Array<std::int32_t> buckets = Array<std::int32_t>::New(size);
        Array<std::int32_t> hashCodes = Array<std::int32_t>::New(size);
        Array<std::int32_t> next = Array<std::int32_t>::New(size);
        Array<K> keys = Array<K>::New(size);
        Array<V> values = Array<V>::New(size);
        for (std::int32_t i = 0; i < dictionary->m_Count; ++i)
        {
            hashCodes.Data()[i] = dictionary->m_HashCodes.Data()[i];
            keys.Data()[i] = dictionary->m_Keys.Data()[i];
            values.Data()[i] = dictionary->m_Values.Data()[i];
            if (hashCodes.Data()[i] >= 0)
            {
                const std::int32_t bucket = hashCodes.Data()[i] % size;
                next.Data()[i] = buckets.Data()[bucket] - 1;
                buckets.Data()[bucket] = i + 1;
            }
        }
        dictionary->m_Buckets = buckets;
        dictionary->m_HashCodes = hashCodes;
        dictionary->m_Next = next;
        dictionary->m_Keys = keys;
        dictionary->m_Values = values;
    }
    void Insert(const K& key, const V& value, bool add) const
    {
        Object* dictionary = m_Object.operator->();
        CheckKey(key);
        if (dictionary->m_Buckets.IsNull())
            Initialize(0);
        const std::int32_t hash = HashOf(key);
        std::int32_t bucket = hash % dictionary->m_Buckets.Length();
        for (std::int32_t i = dictionary->m_Buckets.Data()[bucket] - 1; i >= 0; i = dictionary->m_Next.Data()[i])
        {
            if (dictionary->m_HashCodes.Data()[i] == hash && KeysEqual(dictionary->m_Keys.Data()[i], key))
            {
                if (add)
                    detail::ThrowDuplicateKey();
                dictionary->m_Values.Data()[i] = value;
                ++dictionary->m_Version;
                return;
            }
        }
        std::int32_t index;
        if (dictionary->m_FreeCount > 0)
        {
            index = dictionary->m_FreeList;
            dictionary->m_FreeList = dictionary->m_Next.Data()[index];
            --dictionary->m_FreeCount;
        }
        else
        {
            if (dictionary->m_Count == dictionary->m_Keys.Length())
            {
                Resize();
                bucket = hash % dictionary->m_Buckets.Length();
            }
            index = dictionary->m_Count++;
        }
        dictionary->m_HashCodes.Data()[index] = hash;
        dictionary->m_Next.Data()[index] = dictionary->m_Buckets.Data()[bucket] - 1;
        dictionary->m_Keys.Data()[index] = key;
        dictionary->m_Values.Data()[index] = value;
        dictionary->m_Buckets.Data()[bucket] = index + 1;
        ++dictionary->m_Version;
    }

    Ref<Object> m_Object;
};

template <class K, class V>
struct ClassOfType<Dictionary<K, V>>
{
    static const ClassInfo& Get() { return DictionaryObject<K, V>::StaticClass(); }
};

template <class K, class V>
struct HandleTraits<Dictionary<K, V>>
{
    static constexpr bool kIsHandle = true;
    static Dictionary<K, V> FromObject(Object* object)
    {
        return Dictionary<K, V>(Ref<DictionaryObject<K, V>>(static_cast<DictionaryObject<K, V>*>(object)));
    }
    static Object* ToObject(const Dictionary<K, V>& value) { return value.Get(); }
};
} // namespace Quenix
