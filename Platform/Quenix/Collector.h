#pragma once

#include <cstddef>
#include <cstdint>

namespace Quenix
{
class Object;
class ReferenceVisitor;

struct CollectionResult
{
    std::size_t objectsExamined = 0;
    std::size_t objectsFreed = 0;
};

// A full collection: frees the cycles among script objects that nothing outside them holds.
// The references an object holds are the reference fields its class describes (and those of
// arrays, lists, dictionaries and delegates); a reference that no description shows counts as
// coming from outside, so a gap in a description can only keep objects alive, never free a
// live one. Main thread.
CollectionResult CollectFull();

// Calls the visitor with every reference slot the object holds that the runtime can see.
void VisitReferences(Object* object, ReferenceVisitor& visitor);

// The managed-heap scan of the unused-asset collector: calls `report` with the native object of
// every live engine wrapper (a BoundObject whose pointer is set). Runs on the calling thread.
void ScanBoundObjects(void (*report)(void* nativeObject, void* context), void* context);
} // namespace Quenix
