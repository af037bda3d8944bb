// Feeds arbitrary bytes to the substance kit's package reader, its linker (two packages from
// one input), its linked-block reader and the procedural output cache's file reader, and
// aborts when one breaks its promise (SubstancePackageFuzzInput.h). The seed corpus is
// tests/data/fuzz/substance_package.
#include "Runtime/Textures/Procedural/SubstancePackageFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (ReadSubstancePackageFuzzInput(data, size) == SubstancePackageFuzzResult::kBrokenPromise)
        std::abort();
    return 0;
}
