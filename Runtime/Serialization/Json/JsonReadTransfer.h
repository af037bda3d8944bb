#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelFwd.h"
#include "Runtime/Serialization/Json/JsonDocument.h"
#include "Runtime/Serialization/Json/JsonScalarConversion.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

#include <cstdint>

// Fills an object's fields from a JSON document through the object's ordinary transfer
// function: every field is looked up by its name in the current JSON object, converted from
// whatever the member holds, and a field whose member is missing keeps its value.
//
//     JsonReadTransfer transfer(text, 0, kMemTempAlloc);
//     transfer.Transfer(config, "config");    // or config.Transfer(transfer) for the root
//     if (!transfer.DidReadLastProperty()) ...
//
// Meta flags accumulate downwards: a flag given to a field holds for everything nested in it.
// Text that does not parse leaves the root null, so that nothing is read and nothing reported.
class JsonReadTransfer : public TransferBase
{
public:
    // Parses the text (NUL-terminated UTF-8); strings are copied into the document.
    JsonReadTransfer(const char* text, TransferFlags options, MemLabelIdentifier label);
    // With inPlace the buffer is parsed in place: it is modified and must outlive the reader.
    JsonReadTransfer(char* text, TransferFlags options, MemLabelIdentifier label, bool inPlace);
    ~JsonReadTransfer();

    JsonReadTransfer(const JsonReadTransfer&) = delete;
    JsonReadTransfer& operator=(const JsonReadTransfer&) = delete;

    static constexpr bool IsReading() { return true; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kMetaNone)
    {
        TransferField(data, name, metaFlags);
    }

    // Reads one field when its member exists; the did-read flag tells whether it did.
    template <class T>
    void TransferField(T& data, const char* name, TransferMetaFlags metaFlags = kMetaNone)
    {
        FieldScope scope;
        if (!BeginField(name, SerializeTraits<T>::TypeName(), metaFlags, scope))
            return;
        SerializeTraits<T>::Transfer(data, *this);
        EndField(scope);
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        data = JsonToBasicValue<T>(*m_CurrentNode, CurrentMetaFlags());
    }

    void TransferString(basic_string& data);

    // Null empties the array; an array node gives the elements, each read from its element
    // node; any other node is refused with "Unexpected node type." and the array kept.
    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        using Element = typename Container::value_type;
        const JsonValue* arrayNode = m_CurrentNode;
        if (arrayNode->IsNull())
        {
            GiveReaderLabel(data);
            ResizeSerializedArray(data, 0);
            return;
        }
        if (!IsArrayNodeOrReport(*arrayNode))
            return;
        const std::size_t count = arrayNode->Size();
        const std::size_t oldSize = data.size();
        GiveReaderLabel(data);
        ResizeSerializedArray(data, count);
        for (std::size_t i = oldSize; i < count; ++i)
            data[i] = Element{};

        const char* arrayTypeName = m_CurrentTypeName;
        for (std::size_t i = 0; i < count; ++i)
        {
            BeginElement(&(*arrayNode)[static_cast<rapidjson::SizeType>(i)],
                         SerializeTraits<Element>::TypeName());
            SerializeTraits<Element>::Transfer(data[i], *this);
            EndElement();
        }
        m_CurrentNode = arrayNode;
        m_CurrentTypeName = arrayTypeName;
    }

    // The member for the name: direct lookup, then the former names of the field registered for
    // the current type name. Null when nothing is found.
    const JsonValue* FindMember(const JsonValue* parent, const char* name);
    // An object's first member of that name (byte-wise, case matters); in an array node the
    // element at the array cursor, which then advances (the name is ignored).
    const JsonValue* LookupMember(const JsonValue* parent, const char* name);
    // Whether direct lookup in the current node would give a value for the name; the array
    // cursor does not move.
    bool HasMember(const char* name) const;

    bool DidReadLastProperty() const { return m_DidReadLastProperty; }

    // The version of the value being read: its "serializedVersion" member (1 without one),
    // looked up once per value.
    std::int32_t GetVersion();
    // Records the version the transfer function declares; reading does not use it.
    void SetVersion(std::int32_t version) { m_DeclaredVersion = version; }
    void SetClassVersion(int version) { SetVersion(version); }
    std::int32_t GetDeclaredVersion() const { return m_DeclaredVersion; }

    // Layout requests mean nothing in JSON.
    void Align() {}

    // For transfer functions of nested records that walk the document themselves.
    const JsonValue* GetCurrentNode() const { return m_CurrentNode; }
    void SetCurrentNode(const JsonValue* node) { m_CurrentNode = node; }
    const char* GetCurrentTypeName() const { return m_CurrentTypeName; }
    void SetCurrentTypeName(const char* typeName) { m_CurrentTypeName = typeName; }
    TransferMetaFlags CurrentMetaFlags() const { return m_MetaFlagStack.back().metaFlags; }
    bool HasParseError() const { return m_ParseFailed; }

private:
    struct MetaFlagEntry
    {
        std::int32_t version; // -1 until looked up
        TransferMetaFlags metaFlags;
    };
    struct FieldScope
    {
        const JsonValue* node = nullptr;
        const char* typeName = nullptr;
    };

    void InitializeBookkeeping();
    void Parse(char* text, const char* constText, bool inPlace);
    // Steps up to the conversion of the field protocol; false (with everything restored) when
    // the field is skipped or its member is missing.
    bool BeginField(const char* name, const char* typeName, TransferMetaFlags metaFlags,
                    FieldScope& scope);
    void EndField(const FieldScope& scope);
    void BeginElement(const JsonValue* element, const char* typeName);
    void EndElement();
    void PushMetaFlags(TransferMetaFlags metaFlags);
    void PopMetaFlags();
    static bool IsArrayNodeOrReport(const JsonValue& node);

    // False when the reader was given no label of its own (kMemTempLabels).
    bool HasReaderLabel() const;
    template <class T>
    void GiveReaderLabel(dynamic_array<T>& array) const
    {
        if (array.data() == nullptr && array.capacity() == 0 && HasReaderLabel())
            array = dynamic_array<T>(m_MemLabel);
    }
    template <class Container>
    void GiveReaderLabel(Container&) const
    {
    }

    std::int32_t m_DeclaredVersion;
    const char* m_CurrentTypeName;
    bool m_DidReadLastProperty;
    bool m_ParseFailed;
    const JsonValue* m_CurrentNode;
    dynamic_array<MetaFlagEntry> m_MetaFlagStack;
    JsonTempAllocator m_BaseAllocator;
    JsonPoolAllocator m_Allocator;
    JsonTempAllocator m_StackAllocator;
    JsonDocument m_Document;
    std::uint32_t m_ArrayCursor;
};
