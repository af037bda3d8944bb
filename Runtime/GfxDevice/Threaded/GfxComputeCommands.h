#pragma once

#include <cstdint>

class ThreadedStreamBuffer;
struct ComputeResourceBindings;
struct GfxWorkerCommand;

// The binding tables of a compute dispatch travel as copies: the caller's arrays need not
// outlive the call. Each table is its count, then its columns (zeros for a column the caller
// left null).
void WriteComputeBindings(ThreadedStreamBuffer& stream, const ComputeResourceBindings& bindings);

// Reads the tables back; the bindings point into the stream (valid until the reader publishes).
void ReadComputeBindings(ThreadedStreamBuffer& stream, ComputeResourceBindings& bindings);

// The worker's entries of the compute commands that need more than plain arguments.
void AddComputeWorkerCommands(GfxWorkerCommand* table);
