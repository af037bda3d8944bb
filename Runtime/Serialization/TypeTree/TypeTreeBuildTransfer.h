#pragma once

#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferMetaFlags.h"
#include "Runtime/Serialization/TypeTree/TypeTreeIterator.h"

#include <cstdint>

class TypeTree;

// Builds the type tree of a class by running its transfer function: every field becomes a
// node with its name, type name, byte size, meta flags and, for fields that lie inside the
// object (or its script instance), its byte offset. Nodes are only appended.
//
// A basic field is BeginNode + SetByteSize + EndNode; a structure is BeginNode, its fields,
// EndNode; an array is AddArrayNode, one element named "data", EndNodeVariableSize. The
// Transfer template does all of this from the SerializeTraits of the field's type.
class TypeTreeBuildTransfer : public TransferBase
{
public:
    // The tree is filled from its root; object and objectSize give the range whose fields
    // receive byte offsets (null and 0 for none).
    TypeTreeBuildTransfer(TypeTree& tree, TransferFlags flags, const void* object,
                          std::int32_t objectSize);

    // The script instance backing the object; its fields get offsets with bit 31 set.
    void SetScriptInstanceRange(const void* instance, std::int32_t instanceSize);

    static constexpr bool IsTypeTreeBuild() { return true; }

    void BeginNode(const char* name, const char* typeName, const void* address,
                   TransferMetaFlags metaFlags);
    void SetByteSize(std::int32_t size);
    void EndNode();
    void EndNodeVariableSize();
    // Opens an array node and its "size" child; the array node stays current.
    void AddArrayNode(const char* name, const char* typeName, const void* countAddress,
                      TransferMetaFlags metaFlags);
    // The stream aligns to 4 after the last child of the current node.
    void Align();
    void SetClassVersion(int version);

    TypeTreeIterator CurrentNode() const { return m_Current; }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags metaFlags = kMetaNone)
    {
        BeginNode(name, SerializeTraits<T>::TypeName(), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndNode();
    }

    template <class T>
    void TransferBasicData(T&)
    {
        SetByteSize(static_cast<std::int32_t>(sizeof(T)));
    }

    template <class String>
    void TransferString(String&)
    {
        AddArrayNode("Array", "Array", nullptr, 1);
        char element = 0;
        TransferElement(element);
        EndNodeVariableSize();
        Align();
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        AddArrayNode("Array", "Array", nullptr, kMetaNone);
        typename Container::value_type element{};
        TransferElement(element);
        EndNodeVariableSize();
        (void)data;
    }

    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        AddArrayNode("Array", "Array", nullptr, kMetaNone);
        std::pair<typename Map::key_type, typename Map::mapped_type> element{};
        TransferElement(element);
        EndNodeVariableSize();
        (void)data;
    }

private:
    // The described element is a stand-in, not part of the object: no offsets inside it.
    template <class T>
    void TransferElement(T& element)
    {
        ++m_OffsetsSuppressed;
        Transfer(element, "data");
        --m_OffsetsSuppressed;
    }

    void RecordByteOffset(const void* address);

    TypeTree& m_Tree;
    TypeTreeIterator m_Current;
    const void* m_ObjectBase;
    std::int32_t m_ObjectSize;
    const void* m_ScriptInstanceBase;
    std::int32_t m_ScriptInstanceSize;
    std::int32_t m_NextIndex;
    int m_OffsetsSuppressed;
};
