#pragma once

#include "Runtime/Core/Containers/BasicString.h"

#include <cstdint>

// Where a scene's objects are: its path, the file with its objects and the file with its
// shared assets, and its build index (-1 when it is not in the build settings).
struct SceneLoadInfo
{
    basic_string path;
    basic_string levelFile;
    basic_string sharedAssetsFile;
    std::int32_t buildIndex = -1;
};

// A build index of -1 loads by name: first from the loaded asset bundles, then from the build
// settings. Any other index must name a build-settings scene. False when nothing is found.
bool ResolveSceneLoadInfo(const char* name, std::int32_t buildIndex, SceneLoadInfo& info);
