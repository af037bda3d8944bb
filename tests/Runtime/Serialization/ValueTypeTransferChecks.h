#pragma once

#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Serialization/GenerateIDFunctor.h"
#include "Runtime/Serialization/Json/JsonReadTransfer.h"
#include "Runtime/Serialization/Json/JsonWriteTransfer.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeIterator.h"
#include "tests/Runtime/Serialization/SerializationTestHelpers.h"
#include "tests/Runtime/Serialization/TypeTree/TypeTreeTransferTestTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

// Checks of a value type against every transfer kind: a holder with the value as its one field
// "v" is written, read, read as opposite-order data, described by a type tree and read through
// it, remapped, and written and read as JSON.
template <class T>
struct ValueHolder
{
    T v;

    static const char* TypeName() { return "Holder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(v, "v");
    }
};

// The stored form of a node and its children: "type name", a version other than 1 as " vN",
// and the children in parentheses.
inline std::string DescribeTypeTree(const TypeTreeIterator& node)
{
    std::string text = std::string(node.Type()) + " " + node.Name();
    if (node.Node().m_Version != 1)
        text += " v" + std::to_string(node.Node().m_Version);
    TypeTreeIterator child = node.FirstChild();
    if (!child.IsNull())
    {
        text += " (";
        for (bool first = true; !child.IsNull(); child = child.Next(), first = false)
            text += (first ? "" : ", ") + DescribeTypeTree(child);
        text += ")";
    }
    return text;
}

// Reverses each 4-byte word: the same data as the other byte order writes it.
inline ByteVector SwapWords(ByteVector bytes)
{
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
    {
        std::swap(bytes[i], bytes[i + 3]);
        std::swap(bytes[i + 1], bytes[i + 2]);
    }
    return bytes;
}

class CountingIDFunctor : public GenerateIDFunctor
{
public:
    std::int32_t GenerateInstanceID(std::int32_t instanceId, std::uint32_t) override
    {
        ++m_Calls;
        return instanceId + 1;
    }
    int m_Calls = 0;
};

template <class T>
std::string WriteValueJson(T value)
{
    JsonWriteTransfer writer(0);
    writer.Transfer(value, "v");
    basic_string text;
    writer.OutputToString(text, 0);
    return text.c_str();
}

template <class T>
T ReadValueJson(const char* text, T value = T())
{
    JsonReadTransfer reader(text, 0, kMemTempAlloc);
    reader.Transfer(value, "v");
    return value;
}

// The binary, type-tree and remap forms: `bytes` is the little-endian stored form (4-byte
// members only) and `tree` the type tree of the holder.
template <class T>
void CheckBinaryTransfers(const T& value, const ByteVector& bytes, const std::string& tree)
{
    ValueHolder<T> holder{value};
    EXPECT_EQ(WriteToBytes(holder), bytes);

    ValueHolder<T> read{};
    EXPECT_EQ(ReadFromBytes<StreamReadTransfer>(bytes, read), bytes.size());
    EXPECT_EQ(read.v, value) << "stream read";

    ValueHolder<T> swapped{};
    EXPECT_EQ(ReadFromBytes<StreamReadSwapTransfer>(SwapWords(bytes), swapped,
                                                     kTransferSwapEndianess),
              bytes.size());
    EXPECT_EQ(swapped.v, value) << "swapped read";

    const TypeTree built = BuildTree(holder);
    EXPECT_EQ(DescribeTypeTree(built.Root()), tree);
    dynamic_array<std::uint8_t> stored = ToByteArray(bytes);
    ValueHolder<T> guided{};
    EXPECT_EQ(SafeRead(built, stored, guided), bytes.size());
    EXPECT_EQ(guided.v, value) << "guided read";

    for (const bool writeBack : {false, true})
    {
        CountingIDFunctor functor;
        ReferenceRemapTransfer remap(0, writeBack);
        remap.SetGenerateIDFunctor(&functor);
        holder.Transfer(remap);
        EXPECT_EQ(functor.m_Calls, 0);
        EXPECT_EQ(holder.v, value) << "remap";
    }
}

// The JSON form: the written text and reading it back.
template <class T>
void CheckJsonTransfers(const T& value, const std::string& json)
{
    EXPECT_EQ(WriteValueJson(value), json);
    EXPECT_EQ(ReadValueJson<T>(json.c_str()), value) << json;
}
