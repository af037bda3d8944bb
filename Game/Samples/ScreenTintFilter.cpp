#include "Game/Samples/ScreenTintFilter.h"

#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "ScriptApi/VeltaEngine/Graphics.h"
#include "ScriptApi/VeltaEngine/Material.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/RenderTexture.h"

namespace Game
{
class ScreenTintFilter : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(ScreenTintFilter, VeltaEngine::QuenixBehaviour);

public:
    void OnRenderImage(Quenix::Ref<VeltaEngine::RenderTexture> source,
                       Quenix::Ref<VeltaEngine::RenderTexture> destination)
    {
        using VeltaEngine::Graphics;
        if (material.Get() == nullptr)
            Graphics::Blit(source, destination);
        else
            Graphics::Blit(source, destination, material);
    }

    Quenix::Ref<VeltaEngine::Material> material;
};

const Quenix::ClassInfo& ScreenTintFilter::DescribeQuenixClass()
{
    using namespace Quenix;
    static const FieldInfo fields[] = {DescribeField(&ScreenTintFilter::material, "material")};
    static const MethodInfo methods[] = {
        DescribeMethod<&ScreenTintFilter::OnRenderImage>("OnRenderImage")};
    static const ClassInfo info =
        DescribeClass<ScreenTintFilter>("Game", "ScreenTintFilter", fields, methods);
    return info;
}
} // namespace Game

void RegisterScreenTintFilter(Quenix::Image& image)
{
    image.AddClass(Game::ScreenTintFilter::StaticClass());
}
