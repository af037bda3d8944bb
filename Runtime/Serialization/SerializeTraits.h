#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

// How one C++ type is transferred and what it is called in type trees. The default serves
// classes and structs: a static TypeName() and a member template Transfer(TransferFunction&)
// that hands the members to the transfer. Basic values, strings, arrays and maps have their
// own traits below; other modules add traits for their value types (object references, for
// example) the same way.
//
// kIsBasicData: a fixed-size value that the transfer reads and writes whole.
// kMightContainReferences: the remap transfer must visit it (false lets it skip the value).
template <class T, class Enable = void>
struct SerializeTraits
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = true;

    static const char* TypeName() { return T::TypeName(); }

    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// The type-tree names of the basic values.
template <class T>
constexpr const char* BasicDataTypeName()
{
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, char>)
        return "char";
    else if constexpr (std::is_same_v<T, std::int8_t>)
        return "SInt8";
    else if constexpr (std::is_same_v<T, std::uint8_t>)
        return "UInt8";
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return "SInt16";
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return "UInt16";
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return "int";
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return "unsigned int";
    else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, long long>)
        return "SInt64";
    else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, unsigned long long>)
        return "UInt64";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else
        static_assert(!sizeof(T), "not a basic serialized value");
}

template <class T>
struct SerializeTraits<T, std::enable_if_t<std::is_arithmetic_v<T>>>
{
    static constexpr bool kIsBasicData = true;
    static constexpr bool kMightContainReferences = false;

    static const char* TypeName() { return BasicDataTypeName<T>(); }

    template <class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

// A text: its byte length as int32, its bytes, then alignment to 4.
template <>
struct SerializeTraits<basic_string>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = false;

    static const char* TypeName() { return "string"; }

    template <class TransferFunction>
    static void Transfer(basic_string& data, TransferFunction& transfer)
    {
        transfer.TransferString(data);
    }
};

// Arrays: the element count as int32, then the elements. Elements are named "data".
template <class Container>
struct SerializeArrayTraits
{
    using value_type = typename Container::value_type;

    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences =
        SerializeTraits<value_type>::kMightContainReferences;

    static const char* TypeName() { return "vector"; }

    template <class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template <class T>
struct SerializeTraits<dynamic_array<T>> : SerializeArrayTraits<dynamic_array<T>>
{
};

template <class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>> : SerializeArrayTraits<std::vector<T, Allocator>>
{
};

// A pair: "first" then "second".
template <class First, class Second>
struct SerializeTraits<std::pair<First, Second>>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences =
        SerializeTraits<First>::kMightContainReferences ||
        SerializeTraits<Second>::kMightContainReferences;

    static const char* TypeName() { return "pair"; }

    template <class TransferFunction>
    static void Transfer(std::pair<First, Second>& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.first, "first");
        transfer.Transfer(data.second, "second");
    }
};

// A map: the pair count as int32, then the pairs in key order.
template <class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
{
    static constexpr bool kIsBasicData = false;
    static constexpr bool kMightContainReferences = SerializeTraits<Key>::kMightContainReferences ||
                                                    SerializeTraits<Value>::kMightContainReferences;

    static const char* TypeName() { return "map"; }

    template <class TransferFunction>
    static void Transfer(std::map<Key, Value, Compare, Allocator>& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data);
    }
};

// Resizing a read array, for the containers the traits know.
template <class T>
inline void ResizeSerializedArray(dynamic_array<T>& array, std::size_t count)
{
    array.Resize(count, true);
}

template <class T, class Allocator>
inline void ResizeSerializedArray(std::vector<T, Allocator>& array, std::size_t count)
{
    array.resize(count);
}

// Element types whose arrays are stored as one run of bytes in the native layout.
template <class T>
inline constexpr bool kIsContiguousBasicArrayElement =
    std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;
