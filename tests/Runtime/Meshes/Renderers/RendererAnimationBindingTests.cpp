#include "Runtime/Meshes/Renderers/RendererAnimationBindings.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Web/Crc32.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
std::uint32_t Crc(const std::string& text)
{
    return Crc32Final(Crc32Update(Crc32Initial(), text.data(), text.size()));
}
} // namespace

class RendererAnimationBindingTest : public RendererSceneTest
{
};

TEST_F(RendererAnimationBindingTest, MaterialPropertyPathsGiveKindComponentAndNameHash)
{
    const RendererMaterialAnimationBinding binding;
    struct Case
    {
        const char* path;
        bool objectReference;
        bool bound;
        std::uint32_t kind, component;
        const char* name;
    };
    const Case cases[] = {
        {"material._Color.a", false, true, kMaterialCurveColor, 3, "_Color"},
        {"material._Color.g", false, true, kMaterialCurveColor, 1, "_Color"},
        {"material._Offset.z", false, true, kMaterialCurveVector, 2, "_Offset"},
        {"material._Glossiness", false, true, kMaterialCurveFloat, 0, "_Glossiness"},
        {"material._Color.zw", false, false, 0, 0, ""},
        {"material._Color.q", false, false, 0, 0, ""},
        {"material._Color.", false, false, 0, 0, ""},
        {"material._Glossiness", true, false, 0, 0, ""},
        {"materials._Glossiness", false, false, 0, 0, ""},
    };
    for (const Case& c : cases)
    {
        GenericBinding out;
        ASSERT_EQ(binding.GenerateBinding(c.path, c.objectReference, out), c.bound) << c.path;
        if (!c.bound)
            continue;
        EXPECT_EQ(MaterialCurveKindOf(out.attribute), c.kind) << c.path;
        EXPECT_EQ(MaterialCurveComponent(out.attribute), c.component) << c.path;
        EXPECT_EQ(MaterialCurveProperty(out.attribute), Crc(c.name) & 0x0FFFFFFFu) << c.path;
    }
}

TEST_F(RendererAnimationBindingTest, AnimatedColourWritesTheRenderersOwnBlock)
{
    GameObject& gameObject = Make("Animated", Vector3f(0, 0, 0), "MeshFilter", "MeshRenderer");
    MeshRenderer& renderer = Get<MeshRenderer>(gameObject);
    GenericBinding generated;
    ASSERT_TRUE(RendererMaterialAnimationBinding().GenerateBinding("material._TintColor.r", false,
                                                                    generated));
    const std::uint32_t bound = RendererMaterialAnimationBinding::BindAttribute(generated.attribute);
    const std::int32_t id = PropertyIdForName("_TintColor");
    EXPECT_EQ(MaterialCurveProperty(bound), std::uint32_t(id) & 0x0FFFFFFFu);

    // A block shared with someone else is copied before the write.
    ShaderPropertySheet* shared = renderer.UnsharePropertyBlock();
    shared->SetVectorValue(id, Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
    shared->Retain();
    RendererMaterialAnimationBinding::SetValue(renderer, bound, 0.9f);
    EXPECT_NE(renderer.CustomPropertiesOrNull(), shared);
    EXPECT_FLOAT_EQ(RendererMaterialAnimationBinding::GetValue(renderer, bound), 0.9f);
    Vector4f original;
    int count = 0;
    std::memcpy(&original, shared->FindValue(id, ShaderPropertySheet::kSectionVectors, &count), 16);
    EXPECT_EQ(original, Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
    shared->Release();
    const std::uint32_t alpha = (bound & ~0x30000000u) | (3u << 28);
    EXPECT_FLOAT_EQ(RendererMaterialAnimationBinding::GetValue(renderer, alpha), 0.4f)
        << "the other components come along with the copy";
}

TEST_F(RendererAnimationBindingTest, MaterialSlotsAndReceiveShadows)
{
    const RendererAnimationBinding slots;
    GenericBinding out;
    EXPECT_TRUE(slots.GenerateBinding("m_Materials.Array.data[2]", true, out));
    EXPECT_EQ(out.attribute, 2u);
    EXPECT_FALSE(slots.GenerateBinding("m_Materials.Array.data[2]", false, out))
        << "only object-reference curves";
    EXPECT_FALSE(slots.GenerateBinding("m_Materials.Array.data", true, out));
    EXPECT_FALSE(slots.GenerateBinding("m_Materials.Array.data[-1]", true, out));
    EXPECT_FALSE(slots.GenerateBinding("m_Material.Array.data[0]", true, out));

    MeshRenderer& renderer =
        Get<MeshRenderer>(Make("Slots", Vector3f(0, 0, 0), "MeshFilter", "MeshRenderer"));
    renderer.SetMaterialCount(2);
    RendererAnimationBinding::SetMaterial(renderer, 1, 77);
    RendererAnimationBinding::SetMaterial(renderer, 2, 88);
    EXPECT_EQ(RendererAnimationBinding::GetMaterial(renderer, 1), 77);
    EXPECT_EQ(RendererAnimationBinding::GetMaterial(renderer, 2), 0) << "past the count";
    EXPECT_EQ(renderer.MaterialCount(), 2) << "no resize";

    const RendererReceiveShadowsBinding shadows;
    EXPECT_TRUE(shadows.GenerateBinding("m_ReceiveShadows", false, out));
    for (auto [value, on] : {std::pair{0.0f, false}, {0.0005f, false}, {-0.5f, true}, {1.0f, true}})
    {
        shadows.SetFloatValue(&renderer, value);
        EXPECT_EQ(renderer.GetReceiveShadows(), on) << value;
        EXPECT_EQ(shadows.GetFloatValue(&renderer), on ? 1.0f : 0.0f);
    }
}

TEST_F(RendererAnimationBindingTest, BlendShapeAttributesBindByChannelHash)
{
    GenericBinding out;
    EXPECT_TRUE(BlendshapePropertyBinding::ParseAttribute("blendShape.Smile", 0, out));
    EXPECT_EQ(out.attribute, Crc("Smile"));
    EXPECT_FALSE(BlendshapePropertyBinding::ParseAttribute("BlendShape.Smile", 0, out));
    EXPECT_FALSE(BlendshapePropertyBinding::ParseAttribute("blendShape.Smile", 1, out));
    GenericBinding empty;
    EXPECT_TRUE(BlendshapePropertyBinding::ParseAttribute("blendShape.", 0, empty));
    EXPECT_EQ(empty.attribute, 0u);

    Mesh* mesh = MakeMesh();
    for (const char* name : {"Frown", "Smile", "Smile", "Blink"})
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        channel.nameHash = Crc(name);
        mesh->m_Shapes.channels.PushBack(channel);
    }
    SkinnedMeshRenderer& renderer =
        Get<SkinnedMeshRenderer>(Make("Face", Vector3f(0, 0, 0), "SkinnedMeshRenderer"));
    renderer.SetMesh(mesh);
    std::uint32_t channel = 99;
    ASSERT_NE(BlendshapePropertyBinding::BindTarget(renderer, out, channel), nullptr);
    EXPECT_EQ(channel, 1u) << "the first of two channels with the hash";
    EXPECT_EQ(BlendshapePropertyBinding::BindTarget(renderer, empty, channel), nullptr);

    struct Case
    {
        const char* path;
        const char* attribute;
    };
    const Case cases[] = {
        {"m_BlendShapeWeights.Array.data[3]", "blendShape.Blink"},
        {"m_BlendShapeWeights.Array.data[4]", ""},
        {"m_BlendShapeWeights.Array.data[0]", "blendShape.Frown"},
        {"m_Weights.Array.data[0]", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendshapePropertyBinding::PropertyPathToAttribute(renderer, c.path), c.attribute)
            << c.path;
    EXPECT_EQ(BlendshapePropertyBinding::AttributeToPropertyPath(12),
              "m_BlendShapeWeights.Array.data[12]");
}
