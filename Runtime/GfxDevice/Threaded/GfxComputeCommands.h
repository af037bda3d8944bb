#pragma once

#include <cstdint>

class ComputeProgram;
class GfxBuffer;
class ThreadedStreamBuffer;
struct ComputeResourceBindings;
struct GfxWorkerCommand;

// The binding tables of a compute dispatch travel as copies: the caller's arrays need not
// outlive the call. Each table is its count, then its columns (zeros for a column the caller
// left null).
void WriteComputeBindings(ThreadedStreamBuffer& stream, const ComputeResourceBindings& bindings);

// Reads the tables back; the bindings point into the stream (valid until the reader publishes).
void ReadComputeBindings(ThreadedStreamBuffer& stream, ComputeResourceBindings& bindings);

// A kernel's constant blocks travel with their bytes; the worker hands them to the back end.
void WriteComputeConstantBlocks(ThreadedStreamBuffer& stream, ComputeProgram* program, unsigned count,
                                GfxBuffer* const* buffers, const void* const* data,
                                const std::uint32_t* sizes, const std::int32_t* bindIndices);

// The worker's entries of the compute commands that need more than plain arguments.
void AddComputeWorkerCommands(GfxWorkerCommand* table);
