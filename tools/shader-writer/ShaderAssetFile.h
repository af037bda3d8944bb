#pragma once

#include <string>
#include <vector>

// Writes the serialized file outputPath holding one Shader per source, in order (path ids 1,
// 2, ...), each with its stored form and a program blob of one LZ4 block for OpenGL ES 3
// (platform 9) with a compiled sub-program entry per variant. The object model must be
// started with the engine's classes and the shader registries set up. False with one message
// in error when a source is refused; the output is then left as it was.
bool WriteShaderAssetFile(const std::vector<std::string>& sourcePaths, const char* outputPath,
                          std::string& error);
