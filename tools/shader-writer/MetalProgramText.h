#pragma once

#include <string>
#include <vector>

// The entry functions every Metal program text holds: the vertex and the fragment function.
inline constexpr const char* kMetalVertexEntry = "xlatMtlMain";
inline constexpr const char* kMetalFragmentEntry = "xlatMtlFragment";

// The Metal text of one keyword set. Metal texts are stored as compiled, without preprocessing,
// so the writer resolves the text's "#ifdef KEYWORD" / "#ifndef KEYWORD" / "#else" / "#endif"
// lines (nested) for the set. False with the line at fault in `error` for an unknown or
// unbalanced directive.
bool MetalVariantText(const std::string& text, const std::vector<std::string>& keywords,
                      std::string& variant, std::string& error);

// Compiles the text as the Metal device does and checks that it holds the vertex and the
// fragment entry. False with the compiler's report, or the entry missing, in `error`.
bool ValidateMetalProgram(const std::string& text, const std::string& where, std::string& error);

struct ShaderSourceVariant;

// Lists in the variant the constant buffers (with their members' byte offsets) and the textures
// (with their samplers and dimensions) that the entry function of the text binds, as its
// sub-program blob records them.
void ListMetalBindings(const std::string& text, const char* entry, ShaderSourceVariant& variant);
