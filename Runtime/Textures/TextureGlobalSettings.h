#pragma once

// The texture settings that hold for every texture: the anisotropic filtering mode (0 off,
// 1 per texture, 2 forced on) and the master texture limit (top mip levels skipped). The quality
// settings set them through Texture; textures read them when they apply their samplers and
// upload. Main thread.
struct TextureGlobalSettings
{
    int anisoMode = 1;
    int masterTextureLimit = 0;
    // Times a changed limit asked for the loaded textures to be uploaded again.
    int reloadRequests = 0;
    // Set by the procedural material module: procedural textures are reloaded by their
    // materials (releasing their images, then regenerating), not with the other textures.
    void (*reloadProceduralMaterials)(bool releaseTextures, bool regenerate) = nullptr;
};

inline TextureGlobalSettings& GetTextureGlobalSettings()
{
    static TextureGlobalSettings settings;
    return settings;
}
