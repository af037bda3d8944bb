#pragma once

#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <vector>

class CustomRenderTexture;
class Material;
class RenderTexture;
struct DeviceDepthState;

// Runs every custom render texture: keeps the lists of textures to initialise and to update,
// steps them once per frame, orders textures that read each other, and draws their
// initialisation and their update zones. One per process; main thread only.
class CustomRenderTextureManager
{
public:
    CustomRenderTextureManager();

    void Register(CustomRenderTexture& texture);
    void Unregister(CustomRenderTexture& texture);
    void AssignLists(CustomRenderTexture& texture);
    // Once per frame (a second call in the same frame does nothing unless forced).
    void Update(bool force, std::int32_t frameCount, float deltaTime);
    // Queues every texture for initialisation and one update (the device's objects were
    // recreated).
    void ReinitializeAll();
    // Appended without a presence check: a texture changed and is drawn once more.
    void QueueUpdateOnce(CustomRenderTexture& texture) { m_UpdateOnce.push_back(&texture); }

    void InitializeTextures(const std::vector<CustomRenderTexture*>& list);
    void UpdateTextures(std::vector<CustomRenderTexture*>& list, bool sort);
    // Orders the list so that every texture follows the textures it reads.
    static void SortByDependencies(std::vector<CustomRenderTexture*>& list);

    const std::vector<CustomRenderTexture*>& Registered() const { return m_All; }
    const std::vector<CustomRenderTexture*>& UpdateOnceList() const { return m_UpdateOnce; }
    const std::vector<CustomRenderTexture*>& InitializeOnceList() const { return m_InitOnce; }
    const std::vector<CustomRenderTexture*>& RealtimeList() const { return m_Realtime; }

private:
    void CreateResources();
    void SetMaterialArrayDefaults(CustomRenderTexture& texture);
    void InitializeFace(CustomRenderTexture& texture, int index);
    void UpdateFace(CustomRenderTexture& texture, int index);
    void SetDrawVectors(Material& material, const CustomRenderTexture& texture, int index);
    void Bind(CustomRenderTexture& texture, bool secondBuffer, int index);

    std::vector<CustomRenderTexture*> m_All;
    std::vector<CustomRenderTexture*> m_InitOnce;
    std::vector<CustomRenderTexture*> m_InitEveryFrame;
    std::vector<CustomRenderTexture*> m_Realtime;
    std::vector<CustomRenderTexture*> m_UpdateOnce;
    std::vector<CustomRenderTexture*> m_RefreshDependencies;
    const DeviceDepthState* m_DepthState = nullptr;
    bool m_ResourcesCreated = false;
    bool m_RealtimeNeedsSorting = false;
    std::int32_t m_LastFrame = -1;

    std::int32_t m_CentersId;
    std::int32_t m_SizesAndRotationsId;
    std::int32_t m_PrimitiveIdsId;
    std::int32_t m_ParametersId;
    std::int32_t m_InfoId;
    std::int32_t m_SelfTexture2DId;
    std::int32_t m_SelfTexture3DId;
    std::int32_t m_SelfTextureCubeId;
    std::int32_t m_ColorId;
    std::int32_t m_MainTextureId;
    // Copies the initialisation texture, tinted by the initialisation colour.
    PPtr<Material> m_CopyMaterial;
};

// The manager, or null before start-up and after shutdown.
CustomRenderTextureManager* GetCustomRenderTextureManager();
void CreateCustomRenderTextureManager();
void DestroyCustomRenderTextureManager();
