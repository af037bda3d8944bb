#pragma once

#include "Runtime/Animation/Kinetra/RuntimeMemories.h"

#include <cstdint>
#include <string>

namespace kinetra
{
struct ControllerConstant;
namespace memory
{
class Allocator;
}
} // namespace kinetra

// A controller constant that plays one clip (clip 0 of its clip table) in one state of one
// layer, with the parameters and defaults of the animator's own controller (none when it has
// no constant). The state's ids are all the CRC-32 of the clip's name.
kinetra::ControllerConstant* BuildSingleClipController(const std::string& clipName,
                                                       const kinetra::ControllerConstant* parameters,
                                                       kinetra::memory::Allocator& allocator);
// Frees what the builder made; null does nothing.
void DestroySingleClipController(kinetra::ControllerConstant* constant, kinetra::memory::Allocator& allocator);

// One image of the controller memory, from the allocator, 16-byte aligned; its size goes to size.
void* CloneControllerMemory(const kinetra::ControllerMemory& memory, kinetra::memory::Allocator& allocator,
                            std::uint64_t& size);
