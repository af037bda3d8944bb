#pragma once

#include <cstdint>

// The realtime GI runtime's module interface (GetIEnlightenInterface; null while the module is
// absent), as the scene callbacks of the lightmap settings tell it about scenes.
class IEnlighten
{
public:
    virtual ~IEnlighten() = default;

    // A scene's load was integrated.
    virtual void OnSceneLoaded(std::int32_t sceneHandle) = 0;
    // The GI systems changed (a scene's systems were removed); folder may be empty.
    virtual void UpdateSceneData(const char* folder) = 0;
};
