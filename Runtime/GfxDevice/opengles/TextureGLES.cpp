#include "Runtime/GfxDevice/opengles/TextureGLES.h"

#include "Runtime/GfxDevice/TextureIdMap.h"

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
}

bool DestroyTextureGLES(TextureID texture)
{
    TextureGLES* record = FindTextureGLES(texture);
    if (record == nullptr)
        return false;
    TextureIdMap::Unregister(texture);
    delete record;
    return true;
}
