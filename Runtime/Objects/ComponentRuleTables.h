#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"

#include <unordered_map>

struct TypeRecord;

// The three process-wide rule tables of adding and removing components: which classes a class
// requires, which it conflicts with, and which classes may occur more than once on one game
// object. Built once from fixed rows; rows naming a class that is not registered are skipped.
class ComponentRuleTables
{
public:
    using TypeList = dynamic_array<const TypeRecord*>;

    ComponentRuleTables();

    // Empty lists for classes without rows.
    const TypeList& RequiredComponents(const TypeRecord& type) const;
    const TypeList& ConflictingComponents(const TypeRecord& type) const;
    // The exact class only; its subclasses are not implied.
    bool AllowsMultiple(const TypeRecord& type) const;

    bool IsFilled() const { return m_Filled; }
    void Fill();

private:
    static void AddRowForSubtree(std::unordered_map<const TypeRecord*, TypeList>& table,
                                 const TypeRecord& type, const TypeRecord& entry);

    std::unordered_map<const TypeRecord*, TypeList> m_Required;
    std::unordered_map<const TypeRecord*, TypeList> m_Conflicting;
    TypeList m_Multiple;
    TypeList m_Empty;
    bool m_Filled;
};

// The tables exist from the engine's init step to its cleanup step; Create and Destroy are
// that pair (Create also runs on first use when the init step has not).
void CreateComponentRuleTables();
void DestroyComponentRuleTables();
// Fills the tables once, after every class has registered; later calls return at once.
void BuildComponentRuleTables();
// Built on first use.
const ComponentRuleTables& GetComponentRuleTables();
