#pragma once

#include "Runtime/Objects/Behaviour.h"

#include <cstdint>

// A component that projects a material along its game object's forward axis through a
// camera-like frustum, perspective or orthographic. This holds its settings, their clamps and
// its stored form; the settings stay consistent after every change made through the setters.
// While enabled and active it is in the list of enabled projectors.
class Projector : public Behaviour
{
public:
    static constexpr std::int32_t kPersistentTypeId = 119;
    static TypeRecord s_TypeRecord;

    Projector(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    float GetFieldOfView() const { return m_FieldOfView; }
    float GetAspectRatio() const { return m_AspectRatio; }
    bool IsOrthographic() const { return m_Orthographic != 0; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    std::uint32_t GetIgnoreLayers() const { return m_IgnoreLayers; }
    std::int32_t GetMaterialInstanceID() const { return m_Material; }

    // Each setter stores the value and then runs the consistency check.
    void SetNearClipPlane(float value);
    void SetFarClipPlane(float value);
    void SetFieldOfView(float value);
    void SetAspectRatio(float value);
    void SetOrthographic(bool value);
    void SetOrthographicSize(float value);
    void SetIgnoreLayers(std::uint32_t layers) { m_IgnoreLayers = layers; }
    void SetMaterialInstanceID(std::int32_t id) { m_Material = id; }

    // The enabled projectors, in the order they were enabled: the first, and each one's next.
    static Projector* FirstEnabled();
    Projector* NextEnabled() const { return m_Next; }

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~Projector() override;

private:
    friend struct ProjectorList;
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    std::uint8_t m_Orthographic = 0;
    float m_OrthographicSize = 10.0f;
    std::uint32_t m_IgnoreLayers = 0;
    std::int32_t m_Material = 0;
    Projector* m_Previous = nullptr;
    Projector* m_Next = nullptr;
};

void RegisterProjectorClass();
