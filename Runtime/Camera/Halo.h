#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Behaviour.h"

#include <cstdint>
#include <vector>

struct BuiltinShaderSettings;
struct GUITextureVertex;
struct PassContext;

// One glow registered for drawing: where it is, its colour and size, and the layers it is in.
struct HaloRecord
{
    Vector3f position;
    Vector3f viewPosition;
    ColorRGBA32 colour;
    float size = 1.0f;
    std::int32_t id = 0;
    std::uint32_t layerMask = 1;
};

// The registered glows in registration order; ids run from 1, one past the last record's.
class HaloList
{
public:
    std::int32_t Add();
    void Remove(std::int32_t id);
    void Update(std::int32_t id, const Vector3f& position, ColorRGBA32 colour, float size,
                std::uint32_t layerMask);
    const std::vector<HaloRecord>& Records() const { return m_Records; }

private:
    std::vector<HaloRecord> m_Records;
};

// The process's list: made on first use, destroyed by DestroyHaloList.
HaloList& GetHaloList();
void DestroyHaloList();

// What drawing the glows needs of the camera.
struct HaloView
{
    Matrix4x4f worldToView;
    Vector3f cameraPosition;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    bool replacementShader = false;
    bool stereo = false;
};

// The glows of one geometry job: at most 64, with the camera's position and stereo flag.
struct HaloBlock
{
    static constexpr int kCapacity = 64;
    static constexpr int kVerticesPerHalo = 21;
    HaloRecord halos[kCapacity];
    int count = 0;
    Vector3f cameraPosition;
    bool stereo = false;
};

// The 21 strip vertices of each glow of the block (faded near the camera, linear colours in a
// linear colour space), written from `out` on.
void FillHaloBlockGeometry(const HaloBlock& block, bool linearColours, GUITextureVertex* out);
// The colour of a glow at view depth z: as it is from twice its size away, scaled down to
// 1/256 nearer.
ColorRGBA32 FadedHaloColour(ColorRGBA32 colour, float size, float z);

// Draws every glow in front of the camera (farther than its size) and on a culled layer, with
// the material of the glow shader (at least one pass); nothing without a shader, while a
// replacement shader renders or when the list is empty. Returns the job blocks used.
int RenderHalos(HaloList& list, const HaloView& view, PassContext& context,
                const BuiltinShaderSettings* haloShader);

// A glow around the game object's position.
class Halo : public Behaviour
{
public:
    static constexpr std::int32_t kPersistentTypeId = 122;
    static TypeRecord s_TypeRecord;

    Halo(MemLabelIdentifier label, ObjectCreationMode mode);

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

    // Copies position, colour, size and layer into the record, when registered.
    void UpdateRecord();
    std::int32_t RecordId() const { return m_RecordId; }

    // Handle "OnTransformChanged"; the list is dropped with the class.
    static void InitializeClass();
    static void CleanupClass();

    ColorRGBA32 m_Color{128, 128, 128, 255};
    float m_Size = 5.0f;

protected:
    ~Halo() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    std::int32_t m_RecordId = 0;
};

// On a camera; has no fields and joins no manager.
class HaloLayer : public Behaviour
{
public:
    static constexpr std::int32_t kPersistentTypeId = 125;
    static TypeRecord s_TypeRecord;

    using Behaviour::Behaviour;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void AddToManager() override {}
    void RemoveFromManager() override {}

protected:
    ~HaloLayer() override = default;
};
