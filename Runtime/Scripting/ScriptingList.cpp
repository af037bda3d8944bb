#include "Runtime/Scripting/ScriptingList.h"

#include "Runtime/Scripting/ScriptingArray.h"

#include <cstring>

namespace
{
constexpr std::size_t kListItemsOffset = 16;
constexpr std::size_t kListSizeOffset = 24;
constexpr std::size_t kListVersionOffset = 28;

char* Bytes(const ScriptingObject* list)
{
    return reinterpret_cast<char*>(const_cast<ScriptingObject*>(list));
}

ScriptingObjectPtr& ItemsSlot(ScriptingObject* list)
{
    return *reinterpret_cast<ScriptingObjectPtr*>(Bytes(list) + kListItemsOffset);
}

void StoreCountAndStepVersion(ScriptingObject* list, std::int32_t count)
{
    std::memcpy(Bytes(list) + kListSizeOffset, &count, sizeof(count));
    std::uint32_t version;
    std::memcpy(&version, Bytes(list) + kListVersionOffset, sizeof(version));
    ++version;
    std::memcpy(Bytes(list) + kListVersionOffset, &version, sizeof(version));
}
} // namespace

std::int32_t ScriptingListCount(const ScriptingObject* list)
{
    if (list == nullptr)
        return 0;
    std::int32_t count;
    std::memcpy(&count, Bytes(list) + kListSizeOffset, sizeof(count));
    return count;
}

ScriptingObject* ScriptingListItems(const ScriptingObject* list)
{
    return list != nullptr ? ItemsSlot(const_cast<ScriptingObject*>(list)).Get() : nullptr;
}

void* ScriptingListData(const ScriptingObject* list)
{
    ScriptingObject* items = ScriptingListItems(list);
    return items != nullptr ? ScriptingArrayElementAddress(items, 0) : nullptr;
}

void* ScriptingListResizeForWrite(ScriptingObject* list, const ScriptingClass* elementClass, std::int32_t count)
{
    if (list == nullptr || count < 0)
        return nullptr;
    ScriptingObjectPtr& items = ItemsSlot(list);
    if (ScriptingArrayLength(items.Get()) < count)
        items = ScriptingArrayNew(elementClass, count);
    if (items.Get() == nullptr && count > 0)
        return nullptr;
    StoreCountAndStepVersion(list, count);
    return items.Get() != nullptr ? ScriptingArrayElementAddress(items.Get(), 0) : nullptr;
}

void ScriptingListAssignValues(ScriptingObject* list, const ScriptingClass* elementClass, const void* values,
                               std::int32_t count, std::size_t elementSize)
{
    void* data = ScriptingListResizeForWrite(list, elementClass, count);
    if (data != nullptr && count > 0)
        std::memcpy(data, values, std::size_t(count) * elementSize);
}
