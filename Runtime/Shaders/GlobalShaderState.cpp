#include "Runtime/Shaders/GlobalShaderState.h"

namespace
{
GlobalShaderState s_GlobalShaderState;
} // namespace

GlobalShaderState& GetGlobalShaderState()
{
    return s_GlobalShaderState;
}
