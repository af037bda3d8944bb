#pragma once

#include <string>

// Compiles each stage of a GLSL text (every stage in its "#ifdef VERTEX" / "#ifdef FRAGMENT"
// block, as the engine stores it) with glslang's reference validator. False with the
// validator's report in error when a stage does not compile or the validator cannot run.
bool ValidateGlslStages(const std::string& text, const std::string& where, std::string& error);
