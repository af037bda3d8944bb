#pragma once

#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <vector>

class ParsedShader;
class Shader;
class ShaderErrors;
struct ParserBindChannels;
struct SerializedShader;

// Turns a shader's stored form into its runtime form: null when no sub-shader survived (the
// console then tells why, unless the stored form asks for silence). Fallbacks, dependencies and
// UsePass names are looked for in (baked) or recorded into (not baked) the dependency list.
ParsedShader* BuildRuntimeShader(const SerializedShader& parsed,
                                 std::vector<PPtr<Shader>>& dependencies, bool baked,
                                 Shader* shader);

// A channel binding the shader compiler may emit; invalid ones add "Invalid channel binding
// (%d to %d)" to errors when given.
bool IsValidChannelBinding(std::int32_t source, std::int32_t target, ShaderErrors* errors);

// Binds a source channel to a target (replacing the source of a bound target); with validate,
// an invalid binding is refused. Every source, bound or not, sets its bit in the source map.
void AddChannelBinding(ParserBindChannels& channels, std::int32_t source, std::int32_t target,
                       bool validate, ShaderErrors* errors);
