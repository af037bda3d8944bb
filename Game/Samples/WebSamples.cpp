#include "Game/Samples/WebSamples.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/EnumeratorPromise.h"
#include "Platform/Quenix/FormatArg.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/String.h"
#include "Platform/Quenix/StringUtf8.h"
#include "ScriptApi/VeltaEngine/AsyncOperation.h"
#include "ScriptApi/VeltaEngine/Debug.h"
#include "ScriptApi/VeltaEngine/Networking/DownloadHandler.h"
#include "ScriptApi/VeltaEngine/Networking/VeltaWebRequest.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"

using namespace Quenix::Literals;

namespace Game
{
namespace
{
std::string& BaseUrl()
{
    static std::string url = "http://127.0.0.1:8080";
    return url;
}
} // namespace

using VeltaEngine::Networking::VeltaWebRequest;

class WebSamples : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(WebSamples, VeltaEngine::QuenixBehaviour);

public:
    Quenix::Enumerator Start()
    {
        Quenix::Ref<VeltaWebRequest> download = VeltaWebRequest::CreateGet(Address("/bytes/1024"));
        co_yield download->StartRequest();
        Log(Quenix::String::Format("download done: {0} bytes, error '{1}'"_qs,
                                   download->get_downloadHandler()->get_data().Length(),
                                   download->get_error()));
        download->Dispose();

        Quenix::Ref<VeltaWebRequest> missing = VeltaWebRequest::CreateGet(Address("/no-such-page"));
        co_yield missing->StartRequest();
        const Quenix::Array<std::uint8_t> page = missing->get_downloadHandler()->get_data();
        Log(Quenix::String::Format("missing page done: is error {0}, error '{1}', page '{2}'"_qs,
                                   missing->get_isError(), missing->get_error(),
                                   Quenix::StringFromUtf8(std::string(page.begin(), page.end()))));
        missing->Dispose();

        Quenix::Ref<VeltaWebRequest> stalled = VeltaWebRequest::CreateGet(Address("/stall"));
        Quenix::Ref<VeltaEngine::AsyncOperation> operation = stalled->StartRequest();
        // A few frames for the request to reach the server, which never answers.
        for (int frame = 0; frame < kFramesBeforeAbort; ++frame)
            co_yield nullptr;
        stalled->Abort();
        co_yield operation;
        Log(Quenix::String::Format("aborted request done: is error {0}, error '{1}'"_qs,
                                   stalled->get_isError(), stalled->get_error()));
        stalled->Dispose();
    }

private:
    static constexpr int kFramesBeforeAbort = 5;

    static Quenix::String Address(const char* path)
    {
        return Quenix::StringFromUtf8(BaseUrl() + path);
    }

    static void Log(const Quenix::String& what)
    {
        VeltaEngine::Debug::Log(Quenix::String::Concat("WebSamples: "_qs, what));
    }
};

const Quenix::ClassInfo& WebSamples::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {DescribeMethod<&WebSamples::Start>("Start")};
    static const ClassInfo info = DescribeClass<WebSamples>("Game", "WebSamples", methods);
    return info;
}
} // namespace Game

void RegisterWebSamples(Quenix::Image& image)
{
    image.AddClass(Game::WebSamples::StaticClass());
}

void SetWebSamplesBaseUrl(const std::string& url)
{
    Game::BaseUrl() = url;
}
