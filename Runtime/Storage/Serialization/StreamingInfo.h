#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>

class TypeTreeSafeReadTransfer;

// Where a payload that is kept outside the serialized file lives: a byte range of another file.
// Stored as offset (u32), size (u32) and path (a string, which ends aligned to 4).
struct StreamingInfo
{
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    basic_string path;

    static const char* TypeName() { return "StreamingInfo"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(offset, "offset");
        transfer.Transfer(size, "size");
        transfer.Transfer(path, "path");
    }
};

// The type-tree reader accepts the field whatever type name it was stored under and reads the
// members by name.
void TransferStreamingInfo(TypeTreeSafeReadTransfer& transfer, StreamingInfo& info,
                           const char* name);

template <class TransferFunction>
void TransferStreamingInfo(TransferFunction& transfer, StreamingInfo& info, const char* name)
{
    transfer.Transfer(info, name);
}
