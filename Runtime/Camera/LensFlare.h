#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/BitField.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

#include <cstdint>
#include <map>
#include <vector>

struct BuiltinShaderSettings;
struct GUITextureVertex;
struct PassContext;
class Texture;

// One quad of a flare: which image of the texture, where along the line from the flare to the
// screen centre (0 on the flare, 1 on the centre), how large and in which colour.
struct FlareElement
{
    std::uint32_t m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.5f;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 0.0f};
    bool m_UseLightColor = true;
    bool m_Rotate = false;
    bool m_Zoom = true;
    bool m_Fade = true;

    static const char* TypeName() { return "FlareElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A flare asset: a texture cut into cells by a layout and the quads drawn from it.
class Flare : public NamedObject
{
public:
    static constexpr std::int32_t kPersistentTypeId = 121;
    static TypeRecord s_TypeRecord;

    Flare(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    PPtr<Texture> m_FlareTexture;
    std::int32_t m_TextureLayout = 0;
    std::vector<FlareElement> m_Elements;
    bool m_UseFog = true;

protected:
    ~Flare() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
};

// The cell of image `index` for a texture layout, in texture space before v is flipped, each
// edge moved in by half a texel (hu, hv) except as the layout says.
struct FlareCell
{
    float umin, vmin, umax, vmax;
};
FlareCell FlareTextureCell(int layout, std::uint32_t index, float hu, float hv);

// One registered flare.
struct FlareRecord
{
    ColorRGBA colour{1.0f, 1.0f, 1.0f, 0.0f};
    // The world point, or the world forward direction of a directional flare.
    Vector3f position;
    std::int32_t flareId = 0;
    std::uint32_t layerMask = 1;
    std::uint32_t ignoredLayers = 0;
    float brightness = 1.0f;
    float fadeSpeed = 3.0f;
    bool directional = false;
    bool inUse = false;
};

// What drawing the flares needs of the camera being rendered.
struct FlareView
{
    // The key of the camera's fade values (the instance id of the camera's game object).
    std::int32_t cameraKey = 0;
    Matrix4x4f worldToView;
    Matrix4x4f projection;
    Vector3f cameraPosition;
    Vector3f cameraUp{0.0f, 1.0f, 0.0f};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool stereo = false;
    // The frame's time step (1 while the world is not playing) and the fog density (0 without
    // fog).
    float timeStep = 1.0f;
    float fogDensity = 0.0f;
};

// The registered flares and, per camera with a flare layer, a fade value per flare.
class FlareManager
{
public:
    int AddFlare();
    void UpdateFlare(int handle, const FlareRecord& record);
    void RemoveFlare(int handle);
    void AddCamera(std::int32_t cameraKey);
    void RemoveCamera(std::int32_t cameraKey);
    const std::vector<FlareRecord>& Records() const { return m_Records; }
    // The camera's fade values, null when it has no flare layer.
    const std::vector<float>* FadeValues(std::int32_t cameraKey) const;
    std::vector<float>* FadeValues(std::int32_t cameraKey);

    // Moves each flare's fade value toward 1 while it is on screen (directional, or nearer than
    // the far plane) and no collider outside its ignored layers is between it and the camera,
    // toward 0 otherwise.
    void UpdateVisibility(const FlareView& view);
    // Fades, then draws every flare with a fade value above 0, an asset and a texture, with the
    // lens flare shader (at least one pass). Returns the flares drawn.
    int RenderFlares(const FlareView& view, PassContext& context,
                     const BuiltinShaderSettings* flareShader);
    void ForgetMaterial() { m_Material = PPtr<class Material>(); }

private:
    std::vector<FlareRecord> m_Records;
    std::map<std::int32_t, std::vector<float>> m_Fades;
    PPtr<class Material> m_Material;
};

// The process's manager: made on first use, destroyed by DestroyFlareManager.
FlareManager& GetFlareManager();
void DestroyFlareManager();

// The fade value after one step toward the target: up by speed x time step (to at most 1),
// down by half that (to at least 0).
float StepFlareFade(float current, float target, float fadeSpeed, float timeStep);

// The four vertices of each element of the flare for the view, from `out` on; returns the
// quads written.
int BuildFlareGeometry(const FlareRecord& record, const Flare& flare, float brightness,
                       const FlareView& view, float hu, float hv, bool linearColours,
                       GUITextureVertex* out);

// Places a flare at its game object, or along its forward direction.
class LensFlare : public Behaviour
{
public:
    static constexpr std::int32_t kPersistentTypeId = 123;
    static TypeRecord s_TypeRecord;

    LensFlare(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void UpdateRecord();
    int Handle() const { return m_Handle; }

    // Handle "OnTransformChanged"; the manager goes with the class.
    static void InitializeClass();
    static void CleanupClass();

    PPtr<Flare> m_Flare;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 0.0f};
    float m_Brightness = 1.0f;
    float m_FadeSpeed = 3.0f;
    BitField m_IgnoreLayers{6};
    bool m_Directional = false;

protected:
    ~LensFlare() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    int m_Handle = -1;
};

// On a camera: only cameras with an enabled flare layer draw flares and keep fade values.
class FlareLayer : public Behaviour
{
public:
    static constexpr std::int32_t kPersistentTypeId = 124;
    static TypeRecord s_TypeRecord;

    using Behaviour::Behaviour;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void AddToManager() override;
    void RemoveFromManager() override;

protected:
    ~FlareLayer() override = default;
};
