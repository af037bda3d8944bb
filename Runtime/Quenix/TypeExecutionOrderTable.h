#pragma once

#include <cstdint>
#include <vector>

struct TypeRecord;

// The load order group and execution order of each native type, for ordering objects of
// several types (the objects awoken after a load, for one). Group 16 means no group was set.
class TypeExecutionOrderTable
{
public:
    static constexpr std::int32_t kNoGroup = 16;

    void Set(const TypeRecord& type, std::int32_t group, std::int32_t order);
    std::int32_t GetLoadOrderGroup(const TypeRecord& type) const;
    std::int32_t GetForObject(std::int32_t instanceId, const TypeRecord& type) const;
    // A script behaviour's order is its script class's; other objects take their type's; a
    // missing object gives 0.
    std::int32_t GetForInstanceId(std::int32_t instanceId) const;
    // True when a's order is lower than b's.
    bool CompareByExecutionOrder(std::int32_t a, std::int32_t b) const;

private:
    struct Entry
    {
        std::int32_t group = kNoGroup;
        std::int32_t order = 0;
    };
    const Entry* EntryOf(std::uint32_t runtimeTypeIndex) const;

    std::vector<Entry> m_Entries;
};

TypeExecutionOrderTable& GetTypeExecutionOrderTable();
