// Fuzzes the stored reads of avatars and avatar masks, through the stream reader in both byte
// orders and guided by the class's type tree; what was read is checked and written again. The
// input layout is described in AvatarFuzzInput.h. The seed corpus is tests/data/fuzz/avatar.
#include "Runtime/Animation/AvatarFuzzInput.h"
#include "Runtime/Core/Log/LogCapture.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ScopedLogCapture capture;
    ReadAvatarFuzzInput(data, size);
    return 0;
}
