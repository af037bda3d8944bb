#pragma once

#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Objects/StreamedResource.h"

#include <cstdint>

// What every kind of clip shares: the format of its sound and where its encoded data lies.
class SampleClip : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;

    enum LoadType : std::int32_t
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreaming = 2,
    };

    SampleClip(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    std::int32_t m_Frequency = 0;
    std::int32_t m_Channels = 0;
    std::int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    float m_Length = 0;
    std::int32_t m_LoadType = kDecompressOnLoad;
    std::int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    std::int32_t m_CompressionFormat = 0;
    // The loaded sound of the sound manager; empty when not loaded.
    SoundHandle m_Sound;

protected:
    ~SampleClip() override = default;
};
