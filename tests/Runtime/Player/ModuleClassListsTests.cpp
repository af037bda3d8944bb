#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/QualitySettings.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Scenes/PreloadData.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ModuleClassRegistration.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/ResourceManager.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class ModuleClassListsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterModuleClasses();
    }
    void TearDown() override { CleanupObjectModel(); }
};

struct ListedClass
{
    const TypeRecord* record;
    const char* name;
    std::int32_t id;
    const TypeRecord* base;
    ObjectFactoryFunction factory;
    std::int32_t size;
    bool isAbstract;
    bool isSealed;
};

template <class T>
ListedClass Listed(const char* name, std::int32_t id, const TypeRecord& base,
                   ObjectFactoryFunction factory, bool isAbstract = false, bool isSealed = false)
{
    return {&T::s_TypeRecord,
            name,
            id,
            &base,
            factory,
            static_cast<std::int32_t>(sizeof(T)),
            isAbstract,
            isSealed};
}

void ExpectRegisteredAsListed(const ListedClass& expected)
{
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(FindTypeByPersistentId(expected.id), expected.record);
    EXPECT_EQ(FindTypeByName(expected.name), expected.record);
    EXPECT_STREQ(expected.record->className, expected.name);
    EXPECT_STREQ(expected.record->classNamespace, "");
    EXPECT_EQ(expected.record->base, expected.base);
    EXPECT_EQ(expected.record->factory, expected.factory);
    EXPECT_EQ(expected.record->size, expected.size);
    EXPECT_EQ(expected.record->isAbstract, expected.isAbstract);
    EXPECT_EQ(expected.record->isSealed, expected.isSealed);
}

// The player's managers and the preload data are registered from their library's class lists, each under its name
// and id, below its base, with its own factory.
TEST_F(ModuleClassListsTest, ThePlayerManagersAndPreloadDataAreRegisteredAsListed)
{
    const TypeRecord& manager = GlobalGameManager::s_TypeRecord;
    const ListedClass cases[] = {
        Listed<InputManager>("InputManager", 13, manager, &InputManager::Create),
        Listed<PlayerSettings>("PlayerSettings", 129, manager, &PlayerSettings::Produce),
        Listed<ResourceManager>("ResourceManager", 147, manager, &ResourceManager::Produce),
        Listed<RuntimeInitializeOnLoadManager>("RuntimeInitializeOnLoadManager", 300, manager,
                                               &RuntimeInitializeOnLoadManager::Produce),
        Listed<TimeManager>("TimeManager", 5, manager, &TimeManager::Create),
        Listed<PreloadData>("PreloadData", 150, NamedObject::s_TypeRecord,
                            &ProduceInstanceOf<PreloadData>),
    };
    for (const ListedClass& expected : cases)
        ExpectRegisteredAsListed(expected);
}

TEST_F(ModuleClassListsTest, TheGraphicsSettingsAndShaderClassesAreRegisteredAsListed)
{
    const TypeRecord& manager = GlobalGameManager::s_TypeRecord;
    const TypeRecord& named = NamedObject::s_TypeRecord;
    const ListedClass cases[] = {
        Listed<GraphicsSettings>("GraphicsSettings", 30, manager,
                                 &ProduceInstanceOf<GraphicsSettings>),
        Listed<QualitySettings>("QualitySettings", 47, manager, &QualitySettings::Create),
        Listed<Shader>("Shader", 48, named, &Shader::Produce),
        Listed<ScriptMapper>("ScriptMapper", 94, manager, &ScriptMapper::Produce),
        Listed<ComputeShader>("ComputeShader", 72, named, &ComputeShader::Create),
        Listed<ShaderVariantCollection>("ShaderVariantCollection", 200, named,
                                        &ShaderVariantCollection::Produce),
        Listed<Material>("Material", 21, named, &Material::Produce),
    };
    for (const ListedClass& expected : cases)
        ExpectRegisteredAsListed(expected);
}
} // namespace
