// Feeds arbitrary bytes to the stored reads of the physics classes: the first byte picks the
// class, the rest is read natively and byte-swapped; a second write of what was read that
// differs from the first aborts. The layout is described in PhysicsFuzzInput.h. The seed
// corpus is tests/data/fuzz/physics_classes.
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Physics3D/PhysicsFuzzInput.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Repaired values report a warning each; printing them would cost most of a run's time.
    ScopedLogCapture capture;
    if (ReadPhysicsFuzzInput(data, size) == kPhysicsFuzzRewriteDiffers)
        std::abort();
    return 0;
}
