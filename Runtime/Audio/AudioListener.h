#pragma once

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioRegistry.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

// The ears of the scene: hands its game object's position, velocity and orientation to the
// kit. The most recently enabled listener is the active one.
class AudioListener : public AudioBehaviour
{
public:
    static TypeRecord s_TypeRecord;

    enum VelocityUpdateMode : std::int32_t
    {
        kVelocityUndecided = 0,
        kVelocityFixedUpdate = 1,
        kVelocityFrameUpdate = 2,
    };

    AudioListener(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void RunUpdate() override;
    void RunFixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Reads the transform into position, velocity, orientation and the listener matrix.
    void Update3D();
    // Chains the filters of the game object (built-in and script filters) into the manager's
    // FX_IgnoreVol group, which everything routed through the FX groups passes; a script filter
    // that already plays on an audio source stays there.
    void ApplyFilters();
    // The kit shutdown releases the filters' DSPs.
    void ReleaseFilters();

    const Vector3f& GetPosition() const { return m_LastPosition; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Vector3f& GetForward() const { return m_Forward; }
    const Vector3f& GetUp() const { return m_Up; }
    const Matrix4x4f& GetListenerMatrix() const { return m_ListenerMatrix; }
    std::int32_t GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }

    AudioRegistryNode<AudioListener> m_RegistryNode;

protected:
    ~AudioListener() override = default;

private:
    void DecideVelocityUpdateMode();
    Vector3f CurrentWorldPosition() const;

    Vector3f m_LastPosition;
    Vector3f m_Velocity;
    Vector3f m_Forward;
    Vector3f m_Up;
    std::int32_t m_VelocityUpdateMode = kVelocityUndecided;
    Matrix4x4f m_ListenerMatrix;
};

// The velocity update mode of an audio component's game object: the fixed step when it or an
// ancestor carries a rigid body, else the frame update. The walk is bounded by the depth of
// the hierarchy.
std::int32_t DecideAudioVelocityUpdateMode(const Velta::Component& component);
