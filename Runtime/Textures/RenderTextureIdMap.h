#pragma once

// The map from render-texture instance to its texture id; created after the graphics device
// and destroyed with it.
class RenderTextureIdMap
{
public:
    static void Initialize();
    static void Uninitialize();
    static bool IsInitialized();
};
