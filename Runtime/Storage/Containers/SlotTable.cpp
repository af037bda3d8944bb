#include "Runtime/Storage/Containers/SlotTable.h"

#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <algorithm>
#include <cstring>

namespace
{
std::size_t WordCount(int capacity)
{
    return (static_cast<std::size_t>(capacity) + 31) / 32;
}

void* ReallocateColumn(void* storage, std::size_t bytes)
{
    return LabelReallocate(storage, bytes, 16, kMemDefault, kAllocateOptionNone, __FILE__,
                           __LINE__);
}

template <class Column, class Key>
bool RemoveColumn(dynamic_array<Column>& columns, Key key, Column& removed)
{
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        if (columns[i].*key == removed.*key)
        {
            removed = columns[i];
            columns[i] = columns.back();
            columns.Resize(columns.size() - 1);
            return true;
        }
    }
    return false;
}
} // namespace

SlotTable::SlotTable()
    : m_Capacity(0), m_Count(0), m_FreeSlots(kMemDynamicArray), m_BitColumns(kMemDynamicArray),
      m_DataColumns(kMemDynamicArray)
{
}

std::uint32_t SlotTable::Allocate()
{
    std::uint32_t slot;
    if (!m_FreeSlots.empty())
    {
        slot = m_FreeSlots.back();
        m_FreeSlots.Resize(m_FreeSlots.size() - 1);
    }
    else
    {
        if (m_Count == m_Capacity)
            Grow();
        slot = static_cast<std::uint32_t>(m_Count++);
    }
    for (BitColumn& column : m_BitColumns)
        SetBit(column, slot, column.defaultBit == 1);
    for (DataColumn& column : m_DataColumns)
        CopyElement(column, slot, column.defaultElement);
    return slot;
}

void SlotTable::Free(std::uint32_t slot)
{
    if (slot >= static_cast<std::uint32_t>(m_Count))
        return;
    for (BitColumn& column : m_BitColumns)
        SetBit(column, slot, false);
    for (DataColumn& column : m_DataColumns)
        CopyElement(column, slot, column.clearedElement);
    m_FreeSlots.PushBack(slot);
}

void SlotTable::AddBitColumn(std::uint32_t** words, int* counter, std::uint8_t defaultBit)
{
    BitColumn column{words, counter, defaultBit};
    *words = nullptr;
    if (m_Capacity > 0)
    {
        ResizeBitColumn(column, 0);
        for (std::uint32_t slot = 0; slot < static_cast<std::uint32_t>(m_Count); ++slot)
            if (!IsFreeSlot(slot))
                SetBit(column, slot, defaultBit == 1);
    }
    m_BitColumns.PushBack(column);
}

void SlotTable::RemoveBitColumn(std::uint32_t** words)
{
    BitColumn removed{words, nullptr, 0};
    if (!RemoveColumn(m_BitColumns, &BitColumn::words, removed))
        return;
    LabelFree(*words, kMemDefault);
    *words = nullptr;
}

void SlotTable::AddDataColumn(std::uint32_t elementSize, void** data, const void* defaultElement,
                              const void* clearedElement)
{
    DataColumn column{elementSize, data, defaultElement, clearedElement};
    *data = nullptr;
    if (m_Capacity > 0)
    {
        ResizeDataColumn(column);
        for (std::uint32_t slot = 0; slot < static_cast<std::uint32_t>(m_Count); ++slot)
            CopyElement(column, slot, IsFreeSlot(slot) ? clearedElement : defaultElement);
    }
    m_DataColumns.PushBack(column);
}

void SlotTable::RemoveDataColumn(void** data)
{
    DataColumn removed{0, data, nullptr, nullptr};
    if (!RemoveColumn(m_DataColumns, &DataColumn::data, removed))
        return;
    LabelFree(*data, kMemDefault);
    *data = nullptr;
}

void SlotTable::FillWithMinusOne(std::uint32_t* values, std::size_t count)
{
    std::fill(values, values + count, 0xffffffffu);
}

void SlotTable::Grow()
{
    const int oldCapacity = m_Capacity;
    m_Capacity = m_Capacity == 0 ? 1 : m_Capacity * 2;
    for (BitColumn& column : m_BitColumns)
        ResizeBitColumn(column, oldCapacity);
    for (DataColumn& column : m_DataColumns)
        ResizeDataColumn(column);
}

void SlotTable::ResizeBitColumn(BitColumn& column, int oldCapacity)
{
    const std::size_t oldWords = *column.words != nullptr ? WordCount(oldCapacity) : 0;
    const std::size_t newWords = WordCount(m_Capacity);
    if (newWords == oldWords)
        return;
    *column.words = static_cast<std::uint32_t*>(
        ReallocateColumn(*column.words, newWords * sizeof(std::uint32_t)));
    // Words past the old end hold no slot yet; they read as clear.
    std::fill(*column.words + oldWords, *column.words + newWords, 0u);
}

void SlotTable::ResizeDataColumn(DataColumn& column)
{
    *column.data =
        ReallocateColumn(*column.data, static_cast<std::size_t>(m_Capacity) * column.elementSize);
}

bool SlotTable::IsFreeSlot(std::uint32_t slot) const
{
    return std::find(m_FreeSlots.begin(), m_FreeSlots.end(), slot) != m_FreeSlots.end();
}

void SlotTable::SetBit(BitColumn& column, std::uint32_t slot, bool set)
{
    std::uint32_t& word = (*column.words)[slot / 32];
    const std::uint32_t mask = 1u << (slot % 32);
    const bool wasSet = (word & mask) != 0;
    if (set == wasSet)
        return;
    word ^= mask;
    if (column.counter != nullptr)
        *column.counter += set ? 1 : -1;
}

void SlotTable::CopyElement(DataColumn& column, std::uint32_t slot, const void* element)
{
    auto* destination = static_cast<std::uint8_t*>(*column.data) +
                        static_cast<std::size_t>(slot) * column.elementSize;
    if (element != nullptr)
        std::memcpy(destination, element, column.elementSize);
    else
        std::memset(destination, 0, column.elementSize);
}
