// Feeds arbitrary bytes to the stored reads of the 2D physics classes: the first byte picks the
// class, the rest is read natively and byte-swapped; a second write of what was read that
// differs from the first aborts. The layout is described in Physics2DFuzzInput.h. The seed
// corpus is tests/data/fuzz/physics2d_classes.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Physics2D/Physics2DFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Repaired values report a warning each; printing them would cost most of a run's time.
    ScopedLogCapture capture;
    if (ReadPhysics2DFuzzInput(data, size) == kPhysics2DFuzzRewriteDiffers)
        std::abort();
    return 0;
}
