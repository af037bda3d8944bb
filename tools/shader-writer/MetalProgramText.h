#pragma once

#include "tools/shader-writer/ShaderSource.h"

#include <string>
#include <vector>

// A Metal program source: one text of the shading-language subset holding a vertex and a
// fragment function. Keyword variants are chosen by "#ifdef KEYWORD" / "#ifndef KEYWORD" /
// "#else" / "#endif" lines, which the writer resolves, since the subset has no preprocessor.

// The text of the variant with these keywords: the lines of the blocks not taken are left out
// (kept empty, so that line numbers stay those of the source). False with the line in error
// when the blocks do not match.
bool MetalVariantText(const std::string& text, const std::vector<std::string>& keywords,
                      std::string& out, std::string& error);

// Compiles the variant's text with the Metal layer's compiler and makes its two sub-programs:
// the vertex function (type 23) and the fragment function (type 24), each as the program
// bytes {source offset, entry name, text} with the constant buffers and textures it binds.
// False with the compiler's report in error.
bool CompileMetalVariant(const std::string& text, const std::vector<std::string>& keywords,
                         const std::string& where, ShaderSourceEntry& vertex,
                         ShaderSourceEntry& fragment, std::string& error);
