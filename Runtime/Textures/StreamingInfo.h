#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <cstdint>

// Where a texture's texels lie when they are kept in a separate resource file; an empty path
// means they are stored inline with the texture.
struct StreamingInfo
{
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    basic_string path{kMemString};

    static const char* TypeName() { return "StreamingInfo"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(offset, "offset");
        transfer.Transfer(size, "size");
        transfer.Transfer(path, "path");
    }

    bool IsStreamed() const { return !path.empty(); }
};
