#pragma once

#include "Runtime/Objects/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Procedural/SubstanceMaterialData.h"

#include <cstdint>
#include <vector>

// Regenerates every procedural material after a global texture setting changed: with
// releaseTextures their generated and baked images leave the device first.
void ReloadAllProceduralMaterials(bool releaseTextures, bool regenerate);

class ProceduralTexture;
class SubstanceArchive;
class SubstanceArchiveData;

// A material whose textures a substance package generates from its inputs. The stored
// settings, the output textures and the package live here; the flags, inputs, prototype name,
// hash and loading behaviour live in the run-time record the generation works on.
class ProceduralMaterial : public Material
{
public:
    static constexpr std::int32_t kPersistentTypeId = 185;
    static TypeRecord s_TypeRecord;

    ProceduralMaterial(MemLabelIdentifier label, ObjectCreationMode mode);

    // The generation system lives from the class's initialisation to its cleanup; it is
    // updated in player-loop slot 79 and while the loading queue waits for it.
    static void InitializeClass();
    static void CleanupClass();

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void ReleaseBeforeDestroy() override;
    void PrepareOnLoadThread() override {}
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // The first input of that name, else the first of that label; null when none.
    SubstanceInput* FindInput(const char* name);
    // Stores a normalised value (four scalars and a texture id) into the named input and marks
    // it modified; asks for no generation.
    void SetInputValue(const char* name, const float (&values)[4], std::int32_t textureId);
    // The copy a material instantiation makes: the same package, settings, inputs and (shared)
    // output textures, which the copy clones before it first generates.
    static ProceduralMaterial* Clone(const ProceduralMaterial& source);
    // Gives the material textures of its own, copies of the shared ones.
    void CloneTextures(bool rename);

    // Takes the package record and one descriptor per output texture; a missing package (unless
    // baked and discarded) or output texture marks the material broken.
    void RebuildTextureList();
    // Outputs whose alpha comes from another output get that output's package UID.
    void ResolveAlphaSources();
    // Forgets the linked form and the package record: every input is pushed again and the next
    // generation is full.
    void ReleaseLink();
    // Asks for a new generation (copying shared textures first).
    void RebuildTextures();
    // Sends "$time" and regenerates when the animation update rate has passed since the last.
    void UpdateTime(float time);
    // Raises InvalidOperationException for a frozen material.
    void CheckNotFrozen(const char* operation) const;

    // Generation requests not yet finished; the material is busy while it is above zero.
    std::int32_t GetPendingGenerations() const { return m_PendingGenerations; }
    void AddPendingGenerations(std::int32_t count) { m_PendingGenerations += count; }

    SubstanceMaterialData& GetData() { return m_Data; }
    SubstanceArchiveData* GetPackageRecord() const { return m_Data.packageRecord; }
    const SubstanceMaterialData& GetData() const { return m_Data; }
    std::int32_t GetWidth() const { return m_Width; }
    std::int32_t GetHeight() const { return m_Height; }
    void SetSize(std::int32_t width, std::int32_t height)
    {
        m_Width = width;
        m_Height = height;
    }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    void SetGenerateMipmaps(bool generate) { m_GenerateMipmaps = generate; }
    std::vector<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    const std::vector<PPtr<ProceduralTexture>>& GetTextureList() const { return m_Textures; }
    PPtr<SubstanceArchive>& GetSubstancePackage() { return m_SubstancePackage; }
    std::int32_t GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(std::int32_t milliseconds) { m_AnimationUpdateRate = milliseconds; }

protected:
    ~ProceduralMaterial() override = default;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void PushAllInputsAtTheNextFullGeneration();
    void TakePackageRecord();
    void RebuildImageInputs();

    std::int32_t m_PendingGenerations = 0;
    PPtr<SubstanceArchive> m_SubstancePackage;
    std::int32_t m_Width = 9;
    std::int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    SubstanceMaterialData m_Data;
    std::int32_t m_AnimationUpdateRate = 42;
    float m_LastTime = 0.0f;
};
