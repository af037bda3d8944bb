#include "Platform/Quenix/SystemExceptions.h"
#include "Platform/Quenix/Thrown.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/InternalCalls/MaterialInternalCalls.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingString.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"

#include <string>
#include <vector>

namespace
{
class MaterialApiTest : public ScriptingBridgeTest
{
protected:
    void TearDown() override
    {
        m_Wrappers.clear();
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        m_Objects.clear();
        ScriptingBridgeTest::TearDown();
    }

    // A script object standing for the engine object.
    ScriptingObject* Wrapped(Object* native)
    {
        ScriptingObjectPtr script = ScriptingObjectNew(GetCoreScriptingClasses().object);
        BindManagedWrapper(script.Get(), native);
        m_Wrappers.push_back(script);
        return script.Get();
    }

    Shader* MakeShader()
    {
        auto* shader = static_cast<Shader*>(
            ProduceObject(Shader::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(shader);
        return shader;
    }

    Material* MakeMaterial()
    {
        Material* material = Material::CreateWithShader(MakeShader(), 0);
        m_Objects.push_back(material);
        return material;
    }

    template <class Call>
    static bool RaisesNullReference(Call call)
    {
        try
        {
            call();
        }
        catch (const Quenix::Thrown<System::NullReferenceException>&)
        {
            return true;
        }
        return false;
    }

    std::vector<ScriptingObjectPtr> m_Wrappers;
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(MaterialApiTest, PropertyIdsComeFromNamesAndNullIsNoName)
{
    const ScriptingObjectPtr name = ScriptingStringNew("_ApiColour");
    EXPECT_EQ(Shader_PropertyToID(name.Get()), PropertyIdForName("_ApiColour"));
    EXPECT_EQ(Shader_PropertyToID(name.Get()), Shader_PropertyToID(name.Get()));
    EXPECT_EQ(Shader_PropertyToID(nullptr), -1);
}

TEST_F(MaterialApiTest, ValuesWrittenThroughTheCallsReadBack)
{
    ScriptingObject* material = Wrapped(MakeMaterial());
    const std::int32_t id = PropertyIdForName("_ApiValue");
    Material_SetIntImpl(material, id, 3);
    EXPECT_EQ(Material_GetFloatImpl(material, id), 3.0f);
    EXPECT_TRUE(Material_HasProperty(material, id));

    const Vector4f colour(0.25f, 0.5f, 0.75f, 1.0f);
    const std::int32_t colourId = PropertyIdForName("_ApiColour");
    Material_INTERNAL_CALL_SetVectorImpl(material, colourId, &colour);
    Vector4f read;
    Material_INTERNAL_CALL_GetColorImpl(material, colourId, &read);
    EXPECT_EQ(read, colour);
}

TEST_F(MaterialApiTest, SettingHalfOfAScaleAndOffsetKeepsTheOtherHalf)
{
    Material* native = MakeMaterial();
    ScriptingObject* material = Wrapped(native);
    const std::int32_t id = PropertyIdForName("_ApiTexture");
    native->GetSavedProperties().GetOrAddTexEnv(id);
    const Vector2f scale(2, 3);
    const Vector2f offset(0.5f, 0.25f);
    Material_INTERNAL_CALL_SetTextureScaleImpl(material, id, &scale);
    Material_INTERNAL_CALL_SetTextureOffsetImpl(material, id, &offset);
    Vector4f scaleOffset;
    Material_INTERNAL_CALL_GetTextureScaleAndOffsetImpl(material, id, &scaleOffset);
    EXPECT_EQ(scaleOffset, Vector4f(2, 3, 0.5f, 0.25f));
}

TEST_F(MaterialApiTest, KeywordsAndTheRenderQueue)
{
    Material* native = MakeMaterial();
    ScriptingObject* material = Wrapped(native);
    Material_EnableKeyword(material, ScriptingStringNew("_API_SECOND").Get());
    Material_EnableKeyword(material, ScriptingStringNew("_API_FIRST").Get());
    Material_DisableKeyword(material, ScriptingStringNew("_API_SECOND").Get());
    const ScriptingObjectPtr keywords = Material_get_shaderKeywords(material);
    ASSERT_EQ(ScriptingArrayLength(keywords.Get()), 1);
    EXPECT_EQ(ScriptingStringTobasic_string(ScriptingArrayGetReference(keywords.Get(), 0)),
              basic_string("_API_FIRST"));

    const int shaderQueue = Material_get_renderQueue(material);
    Material_set_renderQueue(material, 3100);
    EXPECT_EQ(Material_get_renderQueue(material), 3100);
    Material_set_renderQueue(material, -1);
    EXPECT_EQ(Material_get_renderQueue(material), shaderQueue);
}

TEST_F(MaterialApiTest, PassesOutsideTheSubShaderAreRefusedWithTheirMessage)
{
    ScriptingObject* material = Wrapped(MakeMaterial());
    const int count = Material_get_passCount(material);
    for (const int pass : {-1, count})
    {
        ScopedLogCapture capture;
        EXPECT_FALSE(Material_SetPass(material, pass));
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_EQ(capture.Entries()[0].message,
                  "Trying to access pass " + std::to_string(pass) +
                      ", but material '' subshader (0) has only " + std::to_string(count) +
                      " valid passes.");
    }
}

TEST_F(MaterialApiTest, CreationBindsTheScriptObjectAndCopiesProperties)
{
    Material* source = MakeMaterial();
    source->GetSavedProperties().GetOrAddFloat(PropertyIdForName("_ApiSaved")) = 0.5f;
    ScriptingObjectPtr copy = ScriptingObjectNew(GetCoreScriptingClasses().object);
    Material_Internal_CreateWithMaterial(copy.Get(), Wrapped(source));
    auto* created = static_cast<Material*>(ManagedObjectNativePointer(copy.Get()));
    ASSERT_NE(created, nullptr);
    m_Objects.push_back(created);
    m_Wrappers.push_back(copy);
    EXPECT_EQ(created->GetSavedProperties().m_Floats.at(PropertyIdForName("_ApiSaved")), 0.5f);

    ScriptingObjectPtr fromShader = ScriptingObjectNew(GetCoreScriptingClasses().object);
    Shader* shader = MakeShader();
    Material_Internal_CreateWithShader(fromShader.Get(), Wrapped(shader));
    auto* made = static_cast<Material*>(ManagedObjectNativePointer(fromShader.Get()));
    ASSERT_NE(made, nullptr);
    m_Objects.push_back(made);
    m_Wrappers.push_back(fromShader);
    EXPECT_EQ(made->GetShaderInstanceId(), shader->GetInstanceID());
}

TEST_F(MaterialApiTest, NullReceiversRaiseAndANullSourceIsLogged)
{
    EXPECT_TRUE(RaisesNullReference([] { Material_GetFloatImpl(nullptr, 0); }));
    EXPECT_TRUE(RaisesNullReference([] { Shader_get_isSupported(nullptr); }));
    ScriptingObjectPtr script = ScriptingObjectNew(GetCoreScriptingClasses().object);
    EXPECT_TRUE(RaisesNullReference([&] { Material_Internal_CreateWithShader(script.Get(), nullptr); }));
    EXPECT_EQ(ManagedObjectNativePointer(script.Get()), nullptr);

    ScopedLogCapture capture;
    Material_CopyPropertiesFromMaterial(nullptr, nullptr);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Trying to copy properties from null material.");
}

TEST_F(MaterialApiTest, FindingAShaderNoOneHasGivesNullQuietly)
{
    ScopedLogCapture capture;
    EXPECT_EQ(Shader_Find(ScriptingStringNew("No/Such/Shader").Get()).Get(), nullptr);
    EXPECT_TRUE(capture.Entries().empty());
}
