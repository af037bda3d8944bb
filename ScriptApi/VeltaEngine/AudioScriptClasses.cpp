#include "ScriptApi/VeltaEngine/AudioScriptClasses.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/VeltaEngine/AudioClip.h"
#include "ScriptApi/VeltaEngine/AudioListener.h"
#include "ScriptApi/VeltaEngine/AudioSource.h"

void RegisterAudioScriptClasses(Quenix::Image& image)
{
    using namespace VeltaEngine;
    const Quenix::ClassInfo* classes[] = {
        &AudioClip::StaticClass(),
        &AudioListener::StaticClass(),
        &AudioSettings::StaticClass(),
        &AudioSource::StaticClass(),
    };
    for (const Quenix::ClassInfo* scriptClass : classes)
        image.AddClass(*scriptClass);
}
