#pragma once

#include "Runtime/Audio/AudioSource3DValues.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <vector>

class AudioListener;
class AudioLowPassFilter;
class AudioManager;
class AudioSource;
class Transform;
class TypeRecord;

// What the 3D step of every source shares in one frame: the listener's place and motion, the
// manager's rolloff scale and doppler factor, and the inverse of the time step.
struct AudioSource3DFrame
{
    bool hasListener = false;
    Vector3f listenerPosition = Vector3f(0, 0, 0);
    Vector3f listenerVelocity = Vector3f(0, 0, 0);
    float rolloffScale = 1;
    float dopplerFactor = 1;
    float inverseStep = 1;

    // The frame of listener (null: none) and the manager's settings (null: the defaults).
    static AudioSource3DFrame Of(const AudioListener* listener, const AudioManager* manager);
    // The frame of the manager's active listener, with the time manager's step.
    static AudioSource3DFrame Current(const AudioManager* manager);
};

// The per-frame 3D step of many sources in one pass. The sources of a step are gathered with
// their transform and low-pass filter found in one walk over each game object's components;
// the step then reads every world position, and computes each source's velocity since its
// last step and its 3D values, with the frame's values looked up once.
class AudioSource3DBatch
{
public:
    void Clear();
    void Add(AudioSource& source);
    void Step(const AudioSource3DFrame& frame);

    std::size_t Size() const { return m_Entries.size(); }
    AudioSource& GetSource(std::size_t index) const { return *m_Entries[index].source; }
    const AudioSource3DValues& GetValues(std::size_t index) const { return m_Values[index]; }
    const Vector3f& GetPosition(std::size_t index) const { return m_Positions[index]; }
    const Vector3f& GetVelocity(std::size_t index) const { return m_Velocities[index]; }

    // The transform and the first low-pass filter among the source's components.
    static void FindComponents(const AudioSource& source, const TypeRecord* transformRecord,
                               const Transform*& transform, const AudioLowPassFilter*& lowPass);

private:
    struct Entry
    {
        AudioSource* source;
        const Transform* transform;
        const AudioLowPassFilter* lowPass;
    };
    const TypeRecord* m_TransformRecord = nullptr;
    std::vector<Entry> m_Entries;
    std::vector<Vector3f> m_Positions;
    std::vector<Vector3f> m_Velocities;
    std::vector<AudioSource3DValues> m_Values;
};
