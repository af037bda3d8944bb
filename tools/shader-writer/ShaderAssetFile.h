#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Object;
class SerializedFileWriter;

// Writes the serialized file outputPath holding one Shader per source, in order (path ids 1,
// 2, ...), each with its stored form and a program blob of one LZ4 block per platform its
// passes name programs for, with the compiled sub-program entries of each variant. The object model must be
// started with the engine's classes and the shader registries set up. False with one message
// in error when a source is refused; the output is then left as it was.
bool WriteShaderAssetFile(const std::vector<std::string>& sourcePaths, const char* outputPath,
                          std::string& error);

// A shader of a file written with chosen path ids.
struct ShaderAssetEntry
{
    std::string sourcePath;
    std::int64_t pathId = 0;
};

// Adds further objects to the file after its shaders (each made with the instance id of its
// location in outputPath) and lists them in `made`, which the writer deletes once the file is
// written. False with one message in error stops the write.
using FurtherFileObjects = std::function<bool(SerializedFileWriter& writer, const char* outputPath,
                                              std::vector<Object*>& made, std::string& error)>;

// As above, with each shader at the path id its entry gives and the further objects beside
// them.
bool WriteShaderAssetFile(const std::vector<ShaderAssetEntry>& shaders, const char* outputPath,
                          std::string& error, const FurtherFileObjects& further);
