#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/ByteSwap.h"
#include "Runtime/Serialization/CachedBlockReader.h"
#include "Runtime/Serialization/ResourceImageGroup.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TransferBase.h"
#include "Runtime/Serialization/TransferMetaFlags.h"
#include "Runtime/Serialization/TypeTree/ConverterRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeIterator.h"
#include "Runtime/Serialization/TypeTree/TypeTreeNode.h"
#include "Runtime/Serialization/TypeTree/TypeTreeReadPlan.h"

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// The results of BeginNode.
enum TypeTreeSafeReadResult
{
    kSafeReadFieldAbsent = 0,
    kSafeReadFieldFound = 1,
    kSafeReadFieldFoundFixedSize = 2, // fixed byte size, no alignment inside: read back to back
    kSafeReadFieldOtherType = -1,     // stored with another type; convert or leave it
};

// Option bit of BeginNode: accept the field whatever its stored type.
inline constexpr int kSafeReadAcceptAnyType = 1;

// Reads object data through the type tree it was stored with, which may differ from the
// running layout: fields are matched by name (or a former name) and type, fields the class no
// longer has are skipped, absent fields keep their values and changed basic types are
// converted through the converter registry.
//
//     TypeTreeSafeReadTransfer transfer;
//     transfer.SetupRead(storedRoot, start, size, flags, label).InitRead(cacher, start, size);
//     object.TransferSafeRead(transfer);
//     transfer.GetCachedReader().EndRead();
//
// Every BeginNode that answers non-zero is matched by one EndNode; BeginArray by EndArray.
class TypeTreeSafeReadTransfer : public TransferBase
{
public:
    TypeTreeSafeReadTransfer();

    static constexpr bool IsReading() { return true; }
    static constexpr bool IsSafeRead() { return true; }

    // Prepares a read of the object stored at [objectStart, objectStart + objectSize) with the
    // stored tree's root; the caller binds the returned reader to the cacher.
    CachedBlockReader& SetupRead(TypeTreeIterator root, std::uint64_t objectStart,
                                 std::uint64_t objectSize, TransferFlags flags,
                                 MemLabelIdentifier label);
    // After SetupRead: record this read's field searches into the plan, or replay them when
    // the plan holds a recording. Ignored for a plan of another stored tree.
    void UseReadPlan(TypeTreeReadPlan& plan);
    CachedBlockReader& GetCachedReader() { return m_Reader; }
    ResourceImageGroup& GetResourceImageGroup() { return m_ResourceImages; }

    // Finds the field among the children of the current entry and makes it current.
    int BeginNode(const char* name, const char* typeName, ConversionFunction* converter,
                  int options);
    void EndNode();
    // Finds the array field, reads its element count into count (left as it is when the
    // stored array has no "size") and makes the array current.
    bool BeginArray(const char* name, const char* typeName, std::int32_t& count);
    void EndArray();

    // False after a BeginNode that found nothing; true after EndNode and EndArray.
    bool DidReadLastProperty() const
    {
        return m_CacheUpdatedUpTo != m_NextStep || m_DidReadLastProperty;
    }

    void SetClassVersion(int version);
    bool IsCurrentVersion() const;
    bool VersionEquals(int version) const;
    bool VersionAtMost(int version) const;
    // The type name under which renamed fields of the current entry are looked up.
    void SetCurrentTypeName(const char* typeName);

    // For conversion functions: the stored node and data position of the current entry.
    TypeTreeIterator CurrentNode() const;
    std::uint64_t CurrentPosition() const;
    bool SwapsBytes() const { return ConvertEndianess(); }

    // A value of T's width at the current entry's position, byte-reversed when swapping.
    template <class T>
    T ReadStoredValue()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        ReadBytesAt(CurrentPosition(), &value, sizeof(T));
        if constexpr (sizeof(T) > 1)
            if (SwapsBytes())
                SwapEndianBytes(value);
        return value;
    }

    template <class T>
    void Transfer(T& data, const char* name, TransferMetaFlags /*metaFlags*/ = kMetaNone)
    {
        if constexpr (kIsContiguousBasicArrayElement<T>)
            if (ReadPlannedValue(data, name))
                return;
        ConversionFunction converter = nullptr;
        const int result = BeginNode(name, SerializeTraits<T>::TypeName(), &converter, 0);
        if (result == kSafeReadFieldAbsent)
            return;
        if (result > 0)
            SerializeTraits<T>::Transfer(data, *this);
        else if (converter != nullptr)
            converter(&data, *this);
        EndNode();
    }

    template <class T>
    void TransferBasicData(T& data)
    {
        if constexpr (std::is_same_v<T, bool>)
            data = ReadStoredValue<std::uint8_t>() != 0;
        else
            data = ReadStoredValue<T>();
    }

    void TransferString(basic_string& data);

    // A basic value read straight from where the replayed plan places it (the outcome of
    // BeginNode, TransferBasicData and EndNode for a field stored with the same type); false,
    // with nothing changed, when the plan does not cover the call.
    template <class T>
    bool TryReadPlannedValue(T& data, const char* name)
    {
        return ReadPlannedValue(data, name);
    }

    template <class Container>
    void TransferSTLStyleArray(Container& data)
    {
        using Element = typename Container::value_type;
        std::int32_t count = static_cast<std::int32_t>(data.size());
        if (!BeginArray("Array", "Array", count))
            return;
        ResizeSerializedArray(data, static_cast<std::size_t>(count));
        if (count != 0)
            ReadArrayElements(data, SerializeTraits<Element>::TypeName());
        EndArray();
    }

    template <class Map>
    void TransferSTLStyleMap(Map& data)
    {
        std::int32_t count = static_cast<std::int32_t>(data.size());
        if (!BeginArray("Array", "Array", count))
            return;
        data.clear();
        for (std::int32_t i = 0; i < count; ++i)
        {
            std::pair<typename Map::key_type, typename Map::mapped_type> entry{};
            Transfer(entry, "data");
            data.insert_or_assign(std::move(entry.first), std::move(entry.second));
        }
        EndArray();
    }

    // Positions come from the stored tree, so alignment points need no action.
    void Align() {}

private:
    struct Entry
    {
        TypeTreeIterator node;
        const char* requestedType;
        std::uint64_t dataPosition;
        std::int32_t expectedVersion;
        std::uint64_t cachedPosition;
        TypeTreeIterator cachedChild;
    };
    struct ArrayRecord
    {
        std::int32_t elementIndex;
        std::uint64_t cachedElementPosition;
        std::int32_t cachedElementIndex;
    };

    // A basic value whose place the plan knows, read straight from the locked block: the same
    // outcome as BeginNode, TransferBasicData and EndNode, without the entry they push. False
    // (nothing changed) when the plan does not cover the call or the value is not in the block.
    template <class T>
    bool ReadPlannedValue(T& data, const char* name)
    {
        const TypeTreeReadPlan::Step* step = m_NextStep;
        if (step == m_StepsEnd ||
            !TypeTreeReadPlan::IsDirectStepFor(*step, name, SerializeTraits<T>::TypeName(),
                                               static_cast<std::uint32_t>(m_Entries.size())))
            return false;
        const std::uint64_t position = Top().dataPosition + step->relativeOffset;
        if (!m_Reader.ReadInLockedBlock(position, &data, sizeof(T)))
            return false;
        if constexpr (sizeof(T) > 1)
            if (SwapsBytes())
                SwapEndianBytes(data);
        // The parent's cached child and the read-last-property flag are brought up to date
        // when they are next needed (ApplyDirectReadsToCache).
        ++m_NextStep;
        return true;
    }

    template <class Container>
    void ReadArrayElements(Container& data, const char* elementType)
    {
        using Element = typename Container::value_type;
        const int result = BeginNode("data", elementType, nullptr, 0);
        if (result == kSafeReadFieldFoundFixedSize)
        {
            const std::uint64_t first = CurrentPosition();
            const auto stride = static_cast<std::uint64_t>(CurrentNode().Node().m_ByteSize);
            if constexpr (kIsContiguousBasicArrayElement<Element>)
            {
                if (stride == sizeof(Element))
                {
                    ReadBytesAt(first, data.data(), data.size() * sizeof(Element));
                    if constexpr (sizeof(Element) > 1)
                        if (SwapsBytes())
                            for (Element& element : data)
                                SwapEndianBytes(element);
                    SetElementIndex(static_cast<std::int32_t>(data.size()));
                    EndNode();
                    return;
                }
            }
            for (std::size_t i = 0; i < data.size(); ++i)
            {
                // A field the stored element lacks keeps the element's default, not whatever
                // the resized array held.
                data[i] = Element{};
                MoveCurrentEntryTo(first + i * stride);
                SerializeTraits<Element>::Transfer(data[i], *this);
                SetElementIndex(static_cast<std::int32_t>(i + 1));
            }
            EndNode();
            return;
        }
        // Elements the stored data does not give keep a defined value.
        for (Element& element : data)
            element = Element{};
        if (result == kSafeReadFieldAbsent)
            return;
        EndNode();
        SetElementIndex(0);
        for (Element& element : data)
            Transfer(element, "data");
    }

    int BeginNodeWithCacheUpToDate(const char* name, const char* typeName,
                                   ConversionFunction* converter, int options);
    // Direct reads leave the parent's cached child as it was; a later search starts at the
    // cached child, and where a damaged tree repeats a name, where it starts decides which of
    // them it finds. Before anything reads or replaces the cache, the last direct read's child
    // and position are put there, as a search would have.
    void ApplyDirectReadsToCache();
    // For the entry that ends or moves: its cache is of no use any more, but its last field was
    // read.
    void DropDirectReadsFromCache()
    {
        if (m_CacheUpdatedUpTo == m_NextStep)
            return;
        m_CacheUpdatedUpTo = m_NextStep;
        m_DidReadLastProperty = true;
    }
    int SearchNode(const char* name, const char* typeName, ConversionFunction* converter,
                   int options);
    int ReplayStep(const TypeTreeReadPlan::Step& step, const char* typeName,
                   ConversionFunction* converter);
    void RecordStep(int result, const char* name, const char* typeName, std::uint32_t depth,
                    int options);
    Entry& Top() { return m_Entries.back(); }
    const Entry& Top() const { return m_Entries.back(); }
    void PushEntry(TypeTreeIterator node, const char* typeName, std::uint64_t position);
    void MoveCurrentEntryTo(std::uint64_t position);
    void SetElementIndex(std::int32_t index);
    bool FindChild(Entry& entry, const char* name, TypeTreeIterator& child,
                   std::uint64_t& position);
    std::uint64_t PositionOfElement(TypeTreeIterator element, std::uint64_t firstPosition);
    // The position after the stored data of node at position.
    std::uint64_t SkipNode(TypeTreeIterator node, std::uint64_t position);
    std::uint64_t SkipElements(TypeTreeIterator element, std::uint64_t position,
                               std::int32_t count);
    bool IsPastObjectEnd(std::uint64_t position) const;
    std::int32_t ReadStoredInt32At(std::uint64_t position);
    void ReadBytesAt(std::uint64_t position, void* destination, std::size_t count);
    // A stored element count that cannot fit in the rest of the object is refused (as
    // corrupted data) before anything is allocated for it.
    std::int32_t CheckedElementCount(std::int32_t count, std::uint64_t position,
                                     TypeTreeIterator arrayNode);

    CachedBlockReader m_Reader;
    ResourceImageGroup m_ResourceImages;
    std::uint64_t m_ObjectStart;
    std::uint64_t m_ObjectSize;
    // Node visits left for skipping stored fields: nested arrays with damaged counts could
    // otherwise keep a skip walking for a very long time without leaving the object.
    std::uint64_t m_SkipBudget = 0;
    TypeTreeIterator m_Root;
    dynamic_array<Entry> m_Entries;
    dynamic_array<ArrayRecord> m_Arrays;
    // At most one of the two is set: the plan this read records or the one it replays.
    TypeTreeReadPlan* m_RecordedPlan = nullptr;
    const TypeTreeReadPlan* m_ReplayedPlan = nullptr;
    // The replayed plan's next step and its end; equal when nothing is replayed.
    const TypeTreeReadPlan::Step* m_NextStep = nullptr;
    const TypeTreeReadPlan::Step* m_StepsEnd = nullptr;
    // Steps before this one have their cache updates applied; later ones were direct reads.
    const TypeTreeReadPlan::Step* m_CacheUpdatedUpTo = nullptr;
    bool m_DidReadLastProperty;
};
