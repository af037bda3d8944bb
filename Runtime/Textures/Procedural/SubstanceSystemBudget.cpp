#include "Platform/SubstanceKit/SubstanceKit.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Textures/Procedural/SubstanceLinkedData.h"
#include "Runtime/Textures/Procedural/SubstanceMaterialData.h"
#include "Runtime/Textures/Procedural/SubstanceSystem.h"

#include <cstdint>

// The kit's memory budget: only the handle being computed has an active budget, which grows a
// level each time the kit reports it exceeded; idle handles are cut to their idle level.

namespace
{
constexpr std::size_t kResourceRecordSize = 112;
constexpr std::size_t kUsageOffset = 4;
constexpr int kProcessorSlots = 32;
constexpr std::uint8_t kUseProcessor = 9;
constexpr std::uint8_t kSkipProcessor = 1;
constexpr std::size_t kBudgetOffset = 72;
constexpr std::int32_t kUnlimitedLevel = 3;
constexpr std::uint64_t kBudgetOfLevel[4] = {0x4000000u, 0x8000000u, 0x10000000u, 0};

std::uint64_t ActiveBudget(std::int32_t level)
{
    return level >= 0 && level <= kUnlimitedLevel ? kBudgetOfLevel[level] : kBudgetOfLevel[0];
}

std::uint64_t IdleBudget(std::int32_t level)
{
    return level >= 0 && level <= kUnlimitedLevel ? kBudgetOfLevel[level] : 1;
}
} // namespace

void SubstanceSystem::SetBudget(SubstanceLinkedData& record, bool active, bool escalate)
{
    if (record.handle == nullptr)
        return;
    std::uint8_t resources[kResourceRecordSize] = {};
    for (int slot = 0; slot < kProcessorSlots; ++slot)
        resources[kUsageOffset + slot] = slot == 0 ? kUseProcessor : kSkipProcessor;
    if (active && escalate)
        record.budgetLevel += 1;
    const std::uint64_t budget = active ? ActiveBudget(record.budgetLevel) : IdleBudget(record.idleLevel);
    for (int i = 0; i < 8; ++i)
        resources[kBudgetOffset + i] = std::uint8_t(budget >> (8 * i));
    if (SubstanceKitHandleSetResources(record.handle, 0, resources, nullptr, 0) != 0)
        ErrorString("Failed to set substance memory budget");
    if (!escalate && SubstanceKitHandleCompute(record.handle, 0) != 0)
        ErrorString("Failed to update substance memory budget");
}

// The owner holds a reference, so that a linked form released on the main thread meanwhile
// is never trimmed after it was freed.
void SubstanceSystem::SetBudgetOwner(SubstanceLinkedData* record)
{
    SubstanceLinkedData* previous = m_BudgetOwner.exchange(nullptr);
    if (previous != nullptr && previous != record && previous->handle != record->handle)
        SetBudget(*previous, false, false);
    SetBudget(*record, true, false);
    if (previous != record)
    {
        record->Retain();
        SubstanceLinkedData::Release(previous);
    }
    SubstanceLinkedData* expected = nullptr;
    while (!m_BudgetOwner.compare_exchange_strong(expected, record))
        expected = nullptr;
}

void SubstanceSystem::OnBudgetExceeded()
{
    if (m_CurrentCopy == nullptr || m_CurrentCopy->linkedData == nullptr)
        return;
    if (m_CurrentCopy->linkedData->budgetLevel != kUnlimitedLevel)
        SetBudget(*m_CurrentCopy->linkedData, true, true);
}
