#include "Runtime/Objects/InternalCallRegistration.h"

#include <array>

namespace
{
using InternalCallRegistration = void (*)();

// Each API family's calls are added here as their native bodies land (the families live in
// Runtime/Scripting/InternalCalls, one file per family).
constexpr std::array<InternalCallRegistration, 0> kInternalCallRegistrations = {};
} // namespace

void RegisterAllInternalCalls()
{
    for (InternalCallRegistration registerCall : kInternalCallRegistrations)
        registerCall();
}
