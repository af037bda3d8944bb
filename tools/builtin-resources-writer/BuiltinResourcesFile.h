#pragma once

#include <string>

// Writes the built-in resources file that the manifest at manifestPath describes (see
// README.md) to outputPath: its shaders from shader sources and its meshes from the writers'
// shapes, each at the path id the manifest gives it, so that the engine's table of built-in
// resources finds them. The object model must be started with the engine's classes and the
// shader registries set up. A manifest that does not parse, has unknown members, repeats a
// path id or names a source or shape that is refused is refused: false with one message in
// error naming the manifest and the entry; the output is then left as it was.
bool WriteBuiltinResourcesFile(const char* manifestPath, const char* outputPath, std::string& error);
