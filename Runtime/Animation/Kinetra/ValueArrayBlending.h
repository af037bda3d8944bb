#pragma once

#include <cstdint>

namespace kinetra
{
struct ValueArray;
struct ValueArrayConstant;
struct ValuePresenceMask;
struct ValueWeightArray;

// For each kind, the first min(source count, destination count) values.
void CopyValueArray(const ValueArray& source, ValueArray& destination);
// map has one entry per destination entry: the matching source entry or -1. Entries whose two
// kinds differ, and kinds without storage, are skipped.
void CopyValuesFromMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                          const ValueArrayConstant& destinationConstant, ValueArray& destination,
                          const std::int32_t* map);
// map has one entry per source entry: the matching destination entry or -1.
void CopyValuesToMapped(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                        const ValueArrayConstant& destinationConstant, ValueArray& destination,
                        const std::int32_t* map);
// The five blended kinds, where the mask is set; booleans are never copied.
void CopyValuesMasked(const ValueArray& source, ValueArray& destination, const ValuePresenceMask& mask);

// One mixer input of weight w, where the input defines the value.
void AccumulateValues(ValueArray& output, ValueWeightArray& weights, ValuePresenceMask& written,
                      const ValueArray& input, const ValuePresenceMask& inputPresence, float w);
// After the last input: completes values of weight below 1 with the defaults (when given) and
// normalises the written rotations.
void FinishValueBlend(ValueArray& output, const ValuePresenceMask& written,
                      const ValueWeightArray& weights, const ValueArray* defaults);
// One layer of weight w onto the output; clears the unwritten flag of every value it writes.
void BlendValueLayer(const ValueArray& defaults, const ValueArray& layer,
                     const ValuePresenceMask& layerPresence, bool additive, ValueArray& output,
                     ValuePresenceMask& unwritten, float w);
// Turns an additive clip's values into differences from its reference values.
void SubtractReferenceValues(const ValueArray& reference, ValueArray& values,
                             const ValuePresenceMask& presence);
// target += w (a - b), where presence is set.
void AddValueDifference(const ValueArray& a, const ValueArray& b, ValueArray& target,
                        const ValuePresenceMask& presence, float w);
} // namespace kinetra
