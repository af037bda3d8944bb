// Fuzzes the reading of stored type trees (both stored forms, both byte orders) and the read of
// object data guided by a tree that was read; the input layout is described in
// TypeTreeFuzzInput.h. The seed corpus is tests/data/fuzz/type_tree.
#include "Runtime/Serialization/TypeTree/TypeTreeFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const TypeTreeFuzzResult result = ReadTypeTreeFuzzInput(data, size);
    if (result == TypeTreeFuzzResult::kRoundTripMismatch ||
        result == TypeTreeFuzzResult::kPlanMismatch)
        std::abort();
    return 0;
}
