#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// A 128-bit identifier as four 32-bit words.
struct GUID
{
    std::uint32_t data[4] = {};

    static const char* TypeName() { return "GUID"; }

    // Four "unsigned int" members "data[0]" to "data[3]".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(data[0], "data[0]");
        transfer.Transfer(data[1], "data[1]");
        transfer.Transfer(data[2], "data[2]");
        transfer.Transfer(data[3], "data[3]");
    }

    bool IsZero() const { return (data[0] | data[1] | data[2] | data[3]) == 0; }
    bool operator==(const GUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2] &&
               data[3] == other.data[3];
    }
};

// A new random identifier (a version-4 UUID), its 16 bytes stored as the four words.
void NewGUID(GUID& guid);
// 32 lowercase hex digits: 8 per word in word order, within a word the least significant
// nibble first.
basic_string GUIDText(const GUID& guid);
