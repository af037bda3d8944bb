#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderLoopState.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Quenix/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/QuenixBehaviour.h"
#include "ScriptApi/VeltaEngine/RenderTexture.h"
#include "tests/Runtime/Quenix/BehaviourTestFixture.h"

#include <gtest/gtest.h>

namespace Game
{
// Notes every image it is asked to filter.
class ImageFilterProbe : public VeltaEngine::QuenixBehaviour
{
    QUENIX_CLASS(ImageFilterProbe, VeltaEngine::QuenixBehaviour);

public:
    void OnRenderImage(Quenix::Ref<VeltaEngine::RenderTexture>, Quenix::Ref<VeltaEngine::RenderTexture>)
    {
        ReceivedByScripts().push_back("OnRenderImage");
    }
};

const Quenix::ClassInfo& ImageFilterProbe::DescribeQuenixClass()
{
    using namespace Quenix;
    static const MethodInfo methods[] = {
        DescribeMethod<&ImageFilterProbe::OnRenderImage>("OnRenderImage")};
    static const ClassInfo info = DescribeClass<ImageFilterProbe>("", "ImageFilterProbe", methods);
    return info;
}
} // namespace Game

void RegisterImageFilterTestScripts(Quenix::Image& image)
{
    image.AddClass(Game::ImageFilterProbe::StaticClass());
}

namespace
{
class ImageFilterRegistrationTest : public BehaviourTest
{
protected:
    void RegisterMoreClasses() override { RegisterCameraClass(); }

    static const ImageFilterList& FinalFilters(Camera& camera)
    {
        return camera.GetRenderLoopState().GetImageFilters()->final;
    }
};
} // namespace

// A script with "OnRenderImage" on a camera's game object joins the camera's final filters
// while it is enabled and until it is destroyed; the filter calls the script.
TEST_F(ImageFilterRegistrationTest, AnEnabledScriptIsAFilterOfItsCamera)
{
    GameObject* gameObject = MakeGameObject("Camera");
    Camera* camera = static_cast<Camera*>(AddComponentByName(*gameObject, "Camera", nullptr));
    ASSERT_NE(camera, nullptr);
    QuenixBehaviour* behaviour = AddBehaviour(*gameObject, "ImageFilterProbe");
    ASSERT_TRUE(camera->HasImageFilters());
    ASSERT_EQ(FinalFilters(*camera).size(), 1u);
    const ImageFilter filter = FinalFilters(*camera)[0];
    EXPECT_EQ(filter.behaviour, behaviour);
    EXPECT_FALSE(filter.opaque);
    Received().clear();
    filter.callback(filter.behaviour, nullptr, nullptr);
    EXPECT_EQ(Received(), (std::vector<std::string>{"OnRenderImage"}));
    behaviour->SetEnabled(false);
    EXPECT_FALSE(camera->HasImageFilters());
    behaviour->SetEnabled(true);
    EXPECT_TRUE(camera->HasImageFilters());
    DestroyObjectChecked(behaviour, false);
    EXPECT_FALSE(camera->HasImageFilters()) << "after the script is destroyed";
}

