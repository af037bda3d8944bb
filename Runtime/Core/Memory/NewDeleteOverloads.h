#pragma once

#include <cstddef>

// The bodies of the process's global allocation operators: every plain new and delete is served
// by the allocator registry under the label NewDelete, alignment 16. The throwing forms allocate
// at least 4 bytes; the nothrow forms pass the size unchanged. All return null on failure.
void* OperatorNewOverload(std::size_t size);
void* OperatorNewArrayOverload(std::size_t size);
void* OperatorNewNoThrowOverload(std::size_t size) noexcept;
void* OperatorNewArrayNoThrowOverload(std::size_t size) noexcept;
void OperatorDeleteOverload(void* pointer) noexcept;
void OperatorDeleteArrayOverload(void* pointer) noexcept;

// Over-aligned forms: the same with the type's alignment when it exceeds 16.
void* OperatorNewAlignedOverload(std::size_t size, std::size_t align) noexcept;

// Does nothing; calling it keeps the global operators' definitions in every program that uses
// the registry.
void LinkGlobalNewDeleteOperators();
