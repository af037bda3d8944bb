#pragma once

#include "Platform/SoundKit/SoundKitFwd.h"
#include "Runtime/Audio/AudioRegistry.h"
#include "Runtime/Audio/SampleClip.h"

#include <cstdint>
#include <memory>
#include <vector>

class AudioDataStream;
class AudioClip;
class MoviePlayback;

// What a clip fed from outside its resource keeps: the samples of a clip made by script code,
// which the kit asks the clip's script callbacks for, or the data stream of a download.
struct AudioClipLegacyData
{
    AudioClipLegacyData();
    ~AudioClipLegacyData();

    bool userCreated = false;
    std::uint32_t lengthSamples = 0;
    bool streamMode = false;
    // A clip fed from a data stream: the stream, the audio type and whether it is kept
    // compressed in memory.
    std::unique_ptr<AudioDataStream> dataStream;
    std::int32_t soundType = 0;
    bool compressed = false;
    // A clip fed by a movie's audio: the movie, and the 16-bit mono PCM it queued that the kit
    // has not read yet (guarded by the process-wide audio queue lock).
    MoviePlayback* movie = nullptr;
    std::vector<std::uint8_t> queuedData;
    // 3 while the fed sound is to be made, 0 once it exists.
    std::int32_t loadState = 3;
};

// The clip whose kit sound this is (kit threads ask); null when the sound carries no sound
// instance or its clip is gone.
AudioClip* AudioClipOfSound(Velta::SoundKit::Sound* sound);

// The audio type the extension of url names (the script enumeration's value), else 0.
std::int32_t AudioTypeFromURL(const char* url);
// True when url's extension names a known type other than MPEG.
bool IsStreamableAudioURL(const char* url);

// The audio asset: the description of a sound and the reference to its encoded data.
class AudioClip : public SampleClip
{
public:
    static TypeRecord s_TypeRecord;

    AudioClip(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ReleaseBeforeDestroy() override;
    // On the loading thread: a clip that preloads its data from a resource opens its kit sound
    // now, for its awake to take.
    void PrepareOnLoadThread() override;
    // A clip read from a file takes the sound its loading thread opened; a clip made in memory
    // that preloads makes its sound now. Other clips load on their first play.
    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // The kit creation mode of the clip's settings, and the sound manager's flags for it.
    std::uint32_t GetMode() const;
    std::uint32_t GetInstanceFlags() const;

    // Takes the sound of the encoded data in "m_Resource" from the sound manager; nothing
    // without a path. A failure is logged and leaves the clip without a sound.
    bool LoadSound();
    void ReleaseSound();
    // Gives the clip's audio data back to the sound manager; it loads again on the next play.
    bool UnloadAudioData();
    // After a kit restart: leaves the manager's list of loaded clips; a clip stored in a
    // serialized file is read from it again (and woken), other clips make their sound again on
    // their next play. A stored clip that cannot be read again is logged and left as it is.
    void Reload();
    // The kit sound that plays (the container's sub-sound "m_SubsoundIndex"); null unloaded.
    Velta::SoundKit::Sound* GetKitSound() const;
    // A playback of the clip's sound, loaded first when needed; empty without a sound.
    SoundChannel CreateChannel(bool paused);

    // Makes the clip one whose samples come from its script object's PCM reader callback:
    // lengthSamples frames of "m_Channels" float channels at "m_Frequency", played as a stream
    // or read into memory at once. False when the kit cannot make the sound.
    bool InitScriptFed(std::uint32_t lengthSamples, bool stream);
    // Makes the clip one fed from a download's data stream, which it then owns. type 0 takes
    // the type from url's extension. False, with the reason logged, when the type is unknown
    // or is a tracker type asked to stream; the sound itself may still fail (see GetKitSound).
    bool InitStream(std::unique_ptr<AudioDataStream> stream, const char* url, std::int32_t type,
                    bool streamed, bool compressed);
    // Makes the clip one fed by the movie's audio (22050 Hz 16-bit mono PCM that the movie
    // queues); null leaves any other feed as it is.
    void SetMovie(MoviePlayback* movie);
    // Appends PCM bytes of the movie's audio for the kit to read.
    void QueueMovieAudio(const void* data, std::size_t size);
    // Takes exactly size queued bytes into buffer; false (nothing taken) when fewer are queued.
    bool GetQueuedAudioData(void* buffer, std::size_t size);
    const AudioClipLegacyData* GetLegacyData() const { return m_Legacy.get(); }
    // The sound of a fed clip (the script's), else the resource's.
    bool CreateSound();

    // Membership in the manager's list of clips whose sounds the kit holds: the kit's shutdown
    // releases them first.
    AudioRegistryNode<AudioClip> m_LoadedNode;

protected:
    ~AudioClip() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    bool CreateScriptFedSound();
    bool CreateDataStreamSound();
    bool CreateMovieSound();

    // Gives a sound the loading thread opened to the sound manager; false without one.
    bool IntegratePreloadedSound();
    void DiscardPreloadedSound();

    std::unique_ptr<AudioClipLegacyData> m_Legacy;
    // The sound the loading thread opened, waiting for the awake; null otherwise.
    SoundHandle::Instance* m_PreloadedSound = nullptr;
};
