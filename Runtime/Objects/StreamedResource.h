#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Serialization/TransferMetaFlags.h"

#include <cstdint>

// Where a clip's large payload lives outside its serialized object: a resource file, the
// payload's byte offset in it and its length.
struct StreamedResource
{
    // Every field is marked in the type tree with this flag.
    static constexpr TransferMetaFlags kFieldMetaFlags = 1;

    basic_string m_Source;
    std::uint64_t m_Offset = 0;
    std::uint64_t m_Size = 0;

    static const char* TypeName() { return "StreamedResource"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source", kFieldMetaFlags);
        transfer.Transfer(m_Offset, "m_Offset", kFieldMetaFlags);
        transfer.Transfer(m_Size, "m_Size", kFieldMetaFlags);
    }

    static bool Equals(const StreamedResource& a, const StreamedResource& b);
};
