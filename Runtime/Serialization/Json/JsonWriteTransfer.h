#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/Json/JsonDocument.h"
#include "Runtime/Serialization/Json/JsonScalarConversion.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

#include <cstdint>
#include <iterator>
#include <type_traits>

// Builds a JSON document from an object's ordinary transfer function: every field becomes a
// member named after the field, in transfer order; value types and records become objects,
// arrays become JSON arrays.
//
//     JsonWriteTransfer transfer(0);
//     event.Transfer(transfer);
//     basic_string text;
//     transfer.OutputToString(text, 0);
class JsonWriteTransfer : public TransferBase
{
public:
    explicit JsonWriteTransfer(TransferFlags options);
    // With the document's memory taken first from the caller's buffer, which outlives the
    // transfer, then in chunks of the buffer's size: small documents written in great numbers
    // (event texts) take no heap memory.
    JsonWriteTransfer(TransferFlags options, void* poolBuffer, std::size_t poolBufferSize);
    ~JsonWriteTransfer();

    JsonWriteTransfer(const JsonWriteTransfer&) = delete;
    JsonWriteTransfer& operator=(const JsonWriteTransfer&) = delete;

    static constexpr bool IsWriting() { return true; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kMetaNone)
    {
        TransferField(data, name, metaFlags);
    }

    // Writes one member, unless the field is skipped by the options.
    template <class T>
    void TransferField(T& data, const char* name, TransferMetaFlags metaFlags = kMetaNone)
    {
        if (IsSkipped(metaFlags))
            return;
        JsonValue value(rapidjson::kObjectType);
        JsonValue* parent = BeginField(metaFlags, value);
        SerializeTraits<T>::Transfer(data, *this);
        EndField(*parent, name, value);
    }

    template <class T>
    void TransferBasicData(const T& data)
    {
        BasicValueToJson(data, CurrentMetaFlags(), *m_CurrentNode, m_Allocator);
    }

    void TransferString(const basic_string& data);

    // Elements are written as fields named "data"; inside an array the name is not used.
    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        m_CurrentNode->SetArray();
        // A sized container's elements are pushed into room made at once.
        if constexpr (requires { data.size(); })
            m_CurrentNode->Reserve(static_cast<rapidjson::SizeType>(data.size()), m_Allocator);
        using Element = std::remove_cvref_t<decltype(*std::begin(data))>;
        if constexpr (std::is_arithmetic_v<Element> && SerializeTraits<Element>::kIsBasicData)
        {
            // Basic elements carry no flags of their own: each is made and appended directly.
            const TransferMetaFlags metaFlags = CurrentMetaFlags();
            for (auto& element : data)
            {
                JsonValue value;
                BasicValueToJson(element, metaFlags, value, m_Allocator);
                m_CurrentNode->PushBack(value, m_Allocator);
            }
        }
        else
        {
            for (auto& element : data)
                TransferField(element, "data");
        }
    }

    // Adds "serializedVersion" with the decimal text of the version to the current object.
    void SetVersion(std::int32_t version);
    void SetClassVersion(int version) { SetVersion(version); }

    // Appends the value to an array, or as a member under a copy of the name to an object; any
    // other parent is refused with "Unexpected node type." and the value dropped.
    void AddToParent(JsonValue& parent, const char* name, JsonValue& value);

    // The whole document as text, replacing the target's contents: compact, or with
    // kJsonOutputIndented four spaces per nesting level.
    void OutputToString(basic_string& target, int flags);

    void Align() {}

    JsonValue& GetRoot() { return m_Document; }
    TransferMetaFlags CurrentMetaFlags() const { return m_MetaFlagStack.back(); }

private:
    void StartMetaFlags();
    bool IsSkipped(TransferMetaFlags metaFlags) const;
    // Pushes the flags, makes value current and returns the node it goes into.
    JsonValue* BeginField(TransferMetaFlags metaFlags, JsonValue& value);
    void EndField(JsonValue& parent, const char* name, JsonValue& value);

    dynamic_array<TransferMetaFlags> m_MetaFlagStack;
    JsonValue* m_CurrentNode;
    JsonTempAllocator m_BaseAllocator;
    JsonPoolAllocator m_Allocator;
    bool m_TextInPool = false;
    JsonTempAllocator m_StackAllocator;
    JsonDocument m_Document;
};
