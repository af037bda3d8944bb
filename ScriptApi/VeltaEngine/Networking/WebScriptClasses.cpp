#include "ScriptApi/VeltaEngine/Networking/WebScriptClasses.h"

#include "Platform/Quenix/ClassInfo.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/VeltaEngine/Networking/DownloadHandlerAssetBundle.h"
#include "ScriptApi/VeltaEngine/Networking/DownloadHandlerAudioClip.h"
#include "ScriptApi/VeltaEngine/Networking/DownloadHandlerBuffer.h"
#include "ScriptApi/VeltaEngine/Networking/UploadHandler.h"
#include "ScriptApi/VeltaEngine/Networking/VeltaWebRequest.h"
#include "ScriptApi/VeltaEngine/Networking/WebRequestUtils.h"
#include "ScriptApi/VeltaEngine/UploadForm.h"
#include "ScriptApi/VeltaEngine/WWW.h"

void RegisterWebScriptClasses(Quenix::Image& image)
{
    using namespace VeltaEngine;
    using namespace VeltaEngine::Networking;
    const Quenix::ClassInfo* classes[] = {
        &VeltaWebRequest::StaticClass(),
        &DownloadHandler::StaticClass(),
        &DownloadHandlerBuffer::StaticClass(),
        &DownloadHandlerAssetBundle::StaticClass(),
        &DownloadHandlerAudioClip::StaticClass(),
        &UploadHandler::StaticClass(),
        &WebRequestUtils::StaticClass(),
        &WWW::StaticClass(),
        &UploadForm::StaticClass(),
    };
    for (const Quenix::ClassInfo* scriptClass : classes)
        image.AddClass(*scriptClass);
}
