#include "Runtime/GfxDevice/opengles/TextureGLES.h"

#include "Runtime/GfxDevice/TextureIdMap.h"

#include <unordered_map>
#include <vector>

namespace
{
// The records made for ids here, so that those still in the map when the device goes are
// freed with it. Main thread only, like the texture operations that make and free them.
std::unordered_map<TextureID, TextureGLES*>& OwnedRecords()
{
    static std::unordered_map<TextureID, TextureGLES*> records;
    return records;
}

// Records replaced under their id: a caller may still hold one, so they live until the device
// goes.
std::vector<TextureGLES*>& ReplacedRecords()
{
    static std::vector<TextureGLES*> records;
    return records;
}

void Own(TextureID texture, TextureGLES* record)
{
    TextureGLES*& slot = OwnedRecords()[texture];
    if (slot != nullptr && slot != record)
        ReplacedRecords().push_back(slot);
    slot = record;
}
} // namespace

TextureGLES* FindTextureGLES(TextureID texture)
{
    if (!TextureIdMap::IsInitialized())
        return nullptr;
    ReadSpinLockScope lock(TextureIdMap::GetLock());
    const TextureIdHashMap::Bucket* bucket = TextureIdMap::GetMap()->Find(texture);
    return bucket != nullptr ? static_cast<TextureGLES*>(bucket->value) : nullptr;
}

TextureGLES* GetOrCreateTextureGLES(TextureID texture)
{
    if (TextureGLES* found = FindTextureGLES(texture))
        return found;
    auto* record = new TextureGLES();
    RegisterTextureGLES(texture, record);
    return record;
}

void RegisterTextureGLES(TextureID texture, TextureGLES* record)
{
    if (!TextureIdMap::IsInitialized())
        TextureIdMap::Initialize();
    TextureIdMap::Register(texture, record);
    Own(texture, record);
}

bool DestroyTextureGLES(TextureID texture)
{
    TextureGLES* record = FindTextureGLES(texture);
    if (record == nullptr)
        return false;
    TextureIdMap::Unregister(texture);
    FreeTextureGLES(texture, record);
    return true;
}

void FreeTextureGLES(TextureID texture, TextureGLES* record)
{
    auto found = OwnedRecords().find(texture);
    if (found != OwnedRecords().end() && found->second == record)
        OwnedRecords().erase(found);
    delete record;
}

void DestroyAllTexturesGLES(void (*deleteName)(void* user, std::uint32_t name), void* user)
{
    std::unordered_map<TextureID, TextureGLES*> records;
    records.swap(OwnedRecords());
    for (auto& [texture, record] : records)
    {
        if (TextureIdMap::IsInitialized() && TextureIdMap::Query(texture) == record)
            TextureIdMap::Unregister(texture);
        if (deleteName != nullptr && record->name != 0)
            deleteName(user, record->name);
        delete record;
    }
    for (TextureGLES* record : ReplacedRecords())
        delete record;
    ReplacedRecords().clear();
}

std::size_t LiveTextureGLESCount()
{
    return OwnedRecords().size() + ReplacedRecords().size();
}
