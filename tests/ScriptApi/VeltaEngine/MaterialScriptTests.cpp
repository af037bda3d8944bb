#include "Platform/Quenix/SystemExceptions.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptShaderPropertyId.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Shaders/Shader.h"
#include "ScriptApi/VeltaEngine/ComputeBuffer.h"
#include "ScriptApi/VeltaEngine/Material.h"
#include "ScriptApi/VeltaEngine/Shader.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

#include <algorithm>
#include <vector>

// The Material and Shader script classes over engine materials: the name forms and the id
// forms reach the same property, halves of a texture's scale and offset stay apart, and dead
// receivers raise.
namespace
{
using namespace Quenix::Literals;
using Quenix::Ref;
using ScriptMaterial = VeltaEngine::Material;
using ScriptShader = VeltaEngine::Shader;
using VeltaEngine::Color;
using VeltaEngine::Vector2;
using VeltaEngine::Vector4;

class MaterialScriptTest : public ScriptingBridgeTest
{
protected:
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
        ScriptingBridgeTest::TearDown();
    }

    Ref<ScriptShader> MakeShader()
    {
        auto* shader = static_cast<Shader*>(
            ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(shader);
        return Ref<ScriptShader>(static_cast<ScriptShader*>(GetOrCreateManagedWrapper(shader)));
    }

    Ref<ScriptMaterial> Track(Ref<ScriptMaterial> material)
    {
        if (Object* native = ManagedObjectNativePointer(material.Get()))
            m_Objects.push_back(native);
        return material;
    }

    Ref<ScriptMaterial> MakeMaterial() { return Track(ScriptMaterial::CreateWithShader(MakeShader())); }

    static Material& NativeOf(const Ref<ScriptMaterial>& material)
    {
        return *static_cast<Material*>(ManagedObjectNativePointer(material.Get()));
    }

    std::vector<Object*> m_Objects;
};

TEST_F(MaterialScriptTest, EngineMaterialsAndShadersReachScriptsAsTheirOwnClasses)
{
    Ref<ScriptMaterial> material = MakeMaterial();
    ASSERT_NE(ManagedObjectNativePointer(material.Get()), nullptr);
    Ref<ScriptShader> shader = material->get_shader();
    ASSERT_TRUE(shader);
    EXPECT_STREQ(ScriptingClassName(ScriptingClassOfObject(shader.Get())), "Shader");
    EXPECT_STREQ(ScriptingClassName(ScriptingClassOfObject(material.Get())), "Material");
    EXPECT_EQ(NativeOf(material).GetShaderInstanceId(),
              static_cast<Object*>(ManagedObjectNativePointer(shader.Get()))->GetInstanceID());
}

TEST_F(MaterialScriptTest, NameAndIdFormsReachTheSameProperty)
{
    Ref<ScriptMaterial> material = MakeMaterial();
    const std::int32_t glow = ScriptShader::PropertyToID("_ScriptGlow"_qs);
    EXPECT_EQ(glow, PropertyIdForName("_ScriptGlow"));

    material->SetFloat("_ScriptGlow"_qs, 2.5f);
    EXPECT_EQ(material->GetFloat(glow), 2.5f);
    material->SetInt("_ScriptCount"_qs, 7);
    EXPECT_EQ(material->GetFloat("_ScriptCount"_qs), 7.0f);

    material->SetColor(PropertyIdForName("_ScriptTint"), Color(0.25f, 0.5f, 0.75f, 1.0f));
    const Color tint = material->GetColor("_ScriptTint"_qs);
    EXPECT_EQ(tint.g, 0.5f);
    EXPECT_EQ(tint.b, 0.75f);
    // Vectors and colours share one store.
    material->SetVector("_ScriptTint"_qs, Vector4(1, 2, 3, 4));
    EXPECT_EQ(material->GetColorById(PropertyIdForName("_ScriptTint")).a, 4.0f);

    material->SetMainColor(Color(1, 0, 0, 1));
    EXPECT_EQ(NativeOf(material).GetColor(PropertyIdForName("_Color")).x, 1.0f);
    EXPECT_EQ(material->GetMainColor().r, 1.0f);

    EXPECT_TRUE(material->HasProperty("_ScriptGlow"_qs));
    // A null name is the id -1, which no material has.
    EXPECT_EQ(ShaderPropertyIdFromScriptString(nullptr), -1);
    EXPECT_FALSE(material->HasProperty(Quenix::String()));
}

TEST_F(MaterialScriptTest, ScaleAndOffsetHalvesAreSetApartAndReadApart)
{
    Ref<ScriptMaterial> material = MakeMaterial();
    const std::int32_t id = PropertyIdForName("_MainTex");
    NativeOf(material).GetSavedProperties().GetOrAddTexEnv(id);
    material->SetTextureScale("_MainTex"_qs, Vector2(2, 3));
    material->SetMainTextureOffset(Vector2(0.25f, 0.5f));
    EXPECT_EQ(material->GetTextureOffset(id).x, 0.25f);
    EXPECT_EQ(material->GetTextureOffset(id).y, 0.5f);
    EXPECT_EQ(material->GetTextureScale("_MainTex"_qs).x, 2.0f);
    EXPECT_EQ(material->GetTextureScale("_MainTex"_qs).y, 3.0f);
    const Vector4 both = material->GetTextureScaleAndOffsetById(id);
    EXPECT_EQ(both.x + both.y + both.z + both.w, 5.75f);
}

TEST_F(MaterialScriptTest, CopiesKeywordsAndQueues)
{
    Ref<ScriptMaterial> source = MakeMaterial();
    NativeOf(source).GetSavedProperties().GetOrAddFloat(PropertyIdForName("_ScriptSaved")) = 0.5f;
    Ref<ScriptMaterial> copy = Track(ScriptMaterial::CreateCopy(source));
    ASSERT_NE(ManagedObjectNativePointer(copy.Get()), nullptr);
    EXPECT_NE(ManagedObjectNativePointer(copy.Get()), ManagedObjectNativePointer(source.Get()));
    EXPECT_EQ(NativeOf(copy).GetSavedProperties().m_Floats.at(PropertyIdForName("_ScriptSaved")), 0.5f);

    Ref<ScriptMaterial> other = MakeMaterial();
    other->CopyPropertiesFromMaterial(source);
    EXPECT_EQ(NativeOf(other).GetSavedProperties().m_Floats.at(PropertyIdForName("_ScriptSaved")), 0.5f);

    copy->EnableKeyword("_SCRIPT_ON"_qs);
    copy->EnableKeyword("_SCRIPT_ON"_qs);
    const Quenix::Array<Quenix::String> keywords = copy->get_shaderKeywords();
    ASSERT_EQ(keywords.Length(), 1);
    EXPECT_TRUE(keywords[0] == "_SCRIPT_ON"_qs);
    copy->DisableKeyword("_SCRIPT_ON"_qs);
    EXPECT_EQ(copy->get_shaderKeywords().Length(), 0);

    const std::int32_t shaderQueue = copy->get_renderQueue();
    copy->set_renderQueue(2450);
    EXPECT_EQ(copy->get_renderQueue(), 2450);
    copy->set_renderQueue(-1);
    EXPECT_EQ(copy->get_renderQueue(), shaderQueue);
}

TEST_F(MaterialScriptTest, PassesOutsideTheShaderAreRefused)
{
    Ref<ScriptMaterial> material = MakeMaterial();
    ScopedLogCapture capture;
    EXPECT_FALSE(material->SetPass(material->get_passCount()));
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_NE(capture.Entries()[0].message.find("Trying to access pass"), std::string::npos);
}

TEST_F(MaterialScriptTest, MissingShadersAndDeadMaterialsRaise)
{
    EXPECT_EQ(RaisedBy([] { ScriptMaterial::CreateWithShader(nullptr); }).first, "NullReferenceException");
    EXPECT_EQ(RaisedBy([] { ScriptMaterial::CreateCopy(nullptr); }).first, "NullReferenceException");

    Ref<ScriptMaterial> material = MakeMaterial();
    Object* native = ManagedObjectNativePointer(material.Get());
    m_Objects.erase(std::remove(m_Objects.begin(), m_Objects.end(), native), m_Objects.end());
    DestroyObjectChecked(native, false);
    EXPECT_FALSE(material);
    EXPECT_EQ(RaisedBy([&] { material->SetFloat("_ScriptGlow"_qs, 1.0f); }).first, "NullReferenceException");
    EXPECT_EQ(RaisedBy([&] { material->GetMainColor(); }).first, "NullReferenceException");

    // A dead source is logged, not raised.
    Ref<ScriptMaterial> live = MakeMaterial();
    ScopedLogCapture capture;
    live->CopyPropertiesFromMaterial(material);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Trying to copy properties from null material.");
}

TEST_F(MaterialScriptTest, FindingAShaderNoOneHasGivesNull)
{
    EXPECT_FALSE(ScriptShader::Find("No/Such/Script/Shader"_qs));
}
TEST_F(MaterialScriptTest, ABufferPropertyTakesTheBuffersDeviceId)
{
    GfxDeviceNull device;
    SetGfxDevice(&device);
    Ref<ScriptMaterial> material = MakeMaterial();
    Ref<VeltaEngine::ComputeBuffer> buffer = VeltaEngine::ComputeBuffer::Create(4, 16);
    const std::uint32_t id = static_cast<const ComputeBuffer*>(buffer->NativeRecord())->GetBufferId();
    ASSERT_NE(id, 0u);
    auto stored = [&] {
        const ShaderPropertySheet& sheet = NativeOf(material).GetSharedData()->sheet;
        const int offset = sheet.FindBufferValueOffset(ScriptShader::PropertyToID("_Particles"_qs));
        return offset < 0 ? ~0u : sheet.ReadValueWord(offset);
    };
    material->SetBuffer("_Particles"_qs, buffer);
    EXPECT_EQ(stored(), id);
    // A released buffer, or none, sets 0.
    buffer->Release();
    material->SetBuffer(ScriptShader::PropertyToID("_Particles"_qs), buffer);
    EXPECT_EQ(stored(), 0u);
    material->SetBuffer("_Particles"_qs, nullptr);
    EXPECT_EQ(stored(), 0u);
    SetGfxDevice(nullptr);
}
} // namespace
