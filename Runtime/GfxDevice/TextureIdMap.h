#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/ReadWriteSpinLock.h"

#include <cstdint>

// An open-addressing hash map from texture id to the back end's native texture object, in a
// power-of-two table of {key, value} buckets. The keys 0xFFFFFFFF (empty) and 0xFFFFFFFE
// (deleted) are reserved. The table grows before an insert would fill more than half of it
// and shrinks, at the next insert after erases, while fewer than a fifth of it is live.
class TextureIdHashMap
{
public:
    static constexpr TextureID kEmptyKey = 0xFFFFFFFFu;
    static constexpr TextureID kDeletedKey = 0xFFFFFFFEu;
    static constexpr std::uint32_t kMinBuckets = 32;

    struct Bucket
    {
        TextureID key;
        void* value;
    };

    TextureIdHashMap();
    ~TextureIdHashMap();
    TextureIdHashMap(const TextureIdHashMap&) = delete;
    TextureIdHashMap& operator=(const TextureIdHashMap&) = delete;

    // The bucket of the id, or null.
    const Bucket* Find(TextureID id) const;
    // Inserts or replaces; false when the table could not grow (nothing changed).
    bool Insert(TextureID id, void* value);
    // True when the id was present.
    bool Erase(TextureID id);

    std::uint32_t BucketCount() const { return m_BucketCount; }
    std::uint32_t LiveCount() const { return m_LiveCount; }
    // Live plus deleted buckets.
    std::uint32_t UsedCount() const { return m_UsedCount; }

    static std::uint32_t Hash(TextureID id);

private:
    std::uint32_t ProbeFor(TextureID id) const;
    bool Rebuild(std::uint32_t bucketCount);
    void ShrinkIfSparse();

    Bucket* m_Buckets = nullptr;
    std::uint32_t m_BucketCount = 0;
    std::uint32_t m_LiveCount = 0;
    std::uint32_t m_UsedCount = 0;
    std::uint32_t m_GrowThreshold = 0;
    std::uint32_t m_ShrinkThreshold = 0;
    bool m_ShrinkRequested = false;
};

// The process-wide map from texture id to native texture, guarded by a reader/writer spin
// lock: the back ends look textures up under the read side.
class TextureIdMap
{
public:
    // Created with the graphics device and destroyed with it.
    static void Initialize();
    static void Uninitialize();
    static bool IsInitialized();

    // Inserts or replaces the native object of an id.
    static void Register(TextureID id, void* nativeTexture);
    // True when the id was registered.
    static bool Unregister(TextureID id);
    // The native object, or null.
    static void* Query(TextureID id);

    static ReadWriteSpinLock& GetLock();
    // The map itself; hold the lock while using it.
    static TextureIdHashMap* GetMap();
};
