#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Serialization/TypeTree/ConverterRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeIterator.h"

#include <cstddef>
#include <cstdint>

class TypeTree;

// What a class's transfer function found in one stored type tree: the outcome of every field
// search of a guided read, in call order. The first read through a tree records it; later
// reads of objects stored with the same tree replay it, so that a field read in the same
// order as before costs a comparison of its names instead of a search among the stored
// nodes. A read whose calls differ from the recording (other array lengths, say) searches
// from the first difference on, so a plan does not change the values a read gives. It does
// not walk over the stored fields that a search skips, though: damaged data that a search
// trips over while skipping (a count outside the object) can go unnoticed by a replay, which
// then reads on where the search would have given zeros.
//
// One plan belongs to one stored tree and one running class; a plan is used by one read at a
// time.
class TypeTreeReadPlan
{
public:
    // The step's data position is found by a search (array elements, fields after a
    // variable-size sibling): replay only checks the call.
    static constexpr std::uint64_t kSearchedPosition = ~std::uint64_t(0);
    // Recording stops here: what follows is usually per-element and data-dependent.
    static constexpr std::size_t kMaxSteps = 1024;

    struct Step
    {
        const char* name;             // the requested names as the call gave them
        const char* typeName;
        // The name, when the step can be replayed by pointer alone: constant names, no
        // options, and a field found at a fixed offset. Null otherwise.
        const char* directName;
        std::uint32_t nameOffset;     // their copies in the plan's text pool
        std::uint32_t typeOffset;
        bool namesAreConstant;        // both pointers are to memory that cannot change
        std::uint32_t depth;          // open entries when the field was asked for
        std::int32_t options;
        std::int32_t result;          // what BeginNode answered
        TypeTreeIterator child;       // the stored node found, when found
        std::uint64_t relativeOffset; // its data position minus its parent's, or searched
        ConversionFunction converter; // for a field found with another type
    };

    explicit TypeTreeReadPlan(const TypeTree& storedTree);

    const TypeTree& StoredTree() const { return *m_StoredTree; }
    // False until a read has been recorded into the plan.
    bool IsRecorded() const { return m_Recorded; }
    void MarkRecorded() { m_Recorded = true; }

    // Appends a step; false (and nothing appended) once the plan is full.
    bool Record(const Step& step, const char* name, const char* typeName);

    std::size_t StepCount() const { return m_Steps.size(); }
    const Step* Steps() const { return m_Steps.data(); }

    // True when the step was recorded for exactly this call of a field that lies at a fixed
    // offset, recognised by its name pointers alone.
    static bool IsDirectStepFor(const Step& step, const char* name, const char* typeName,
                                std::uint32_t depth)
    {
        return step.directName == name && step.typeName == typeName && step.depth == depth;
    }
    // True when the step was recorded for exactly this call.
    bool IsStepFor(const Step& step, const char* name, const char* typeName, std::uint32_t depth,
                   int options) const
    {
        if (step.depth != depth || step.options != options)
            return false;
        // Names given as literals are the same pointers on every read: no text to compare.
        if (step.namesAreConstant && step.name == name && step.typeName == typeName)
            return true;
        return HasSameText(step, name, typeName);
    }

private:
    std::uint32_t StoreText(const char* text);
    bool HasSameText(const Step& step, const char* name, const char* typeName) const;

    const TypeTree* m_StoredTree;
    dynamic_array<Step> m_Steps;
    // The requested names are copied: a caller may build a name in a buffer that later holds
    // another one, so only pointers to constant memory are trusted by address.
    dynamic_array<char> m_Text;
    bool m_Recorded = false;
};
