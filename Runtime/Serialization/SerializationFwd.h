#pragma once

// Forward declarations of the transfer kinds and their helpers, for headers that only name
// them (an object's transfer operations take them by reference).
class TransferBase;
class StreamWriteTransfer;
class StreamReadTransfer;
class StreamReadSwapTransfer;
class ReferenceRemapTransfer;
class TypeTreeBuildTransfer;
class TypeTreeSafeReadTransfer;
class GenerateIDFunctor;
class CachedBlockReader;
class CachedBlockWriter;
class CacheReaderBase;
class CacheWriterBase;
