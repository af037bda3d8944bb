#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <cstdint>

// A slot allocator whose slots index parallel columns owned by other code: bit columns (one
// bit per slot, with a count of set bits) and data columns (one element per slot). The table
// grows every column with the slots and resets a slot's bit and element when the slot is
// handed out or freed. Not locked.
class SlotTable
{
public:
    SlotTable();
    ~SlotTable() = default;

    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;

    // The most recently freed slot, else a new one (doubling the capacity when full). Its bit
    // in every bit column takes the column's default and its element in every data column is
    // copied from the column's default element.
    std::uint32_t Allocate();
    // Clears the slot's bits, copies the cleared element into its data, and keeps it for
    // reuse. Slots never handed out are ignored.
    void Free(std::uint32_t slot);

    // Registers a column whose word array is *words (null until the table allocates it) and
    // whose set bits are counted in *counter (which several columns may share; null counts
    // nothing). A column added to a table that already has slots gets its words at once.
    void AddBitColumn(std::uint32_t** words, int* counter, std::uint8_t defaultBit);
    // Unregisters the column and frees its words.
    void RemoveBitColumn(std::uint32_t** words);

    // Registers a column of elementSize-byte elements in *data. A null default or cleared
    // element stands for zero bytes.
    void AddDataColumn(std::uint32_t elementSize, void** data, const void* defaultElement,
                       const void* clearedElement);
    // Unregisters the column and frees its elements.
    void RemoveDataColumn(void** data);

    static void FillWithMinusOne(std::uint32_t* values, std::size_t count);

    int Capacity() const { return m_Capacity; }
    int Count() const { return m_Count; }

private:
    struct BitColumn
    {
        std::uint32_t** words;
        int* counter;
        std::uint8_t defaultBit;
    };
    struct DataColumn
    {
        std::uint32_t elementSize;
        void** data;
        const void* defaultElement;
        const void* clearedElement;
    };

    void Grow();
    void ResizeBitColumn(BitColumn& column, int oldCapacity);
    void ResizeDataColumn(DataColumn& column);
    bool IsFreeSlot(std::uint32_t slot) const;
    static void SetBit(BitColumn& column, std::uint32_t slot, bool set);
    static void CopyElement(DataColumn& column, std::uint32_t slot, const void* element);

    int m_Capacity;
    int m_Count;
    dynamic_array<std::uint32_t> m_FreeSlots;
    dynamic_array<BitColumn> m_BitColumns;
    dynamic_array<DataColumn> m_DataColumns;
};
