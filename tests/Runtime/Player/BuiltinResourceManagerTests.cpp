#include "Runtime/Player/BuiltinResourceManager.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Storage/PersistentManager.h"

#include <gtest/gtest.h>

namespace
{
// Stand-ins for the classes of the resource file, registered under their names.
template <int kId>
class ResourceClass : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;
    ResourceClass(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~ResourceClass() override = default;
};
template <int kId>
TypeRecord ResourceClass<kId>::s_TypeRecord;

using Shader = ResourceClass<48>;
using Texture2D = ResourceClass<28>;
using Material = ResourceClass<21>;
using Font = ResourceClass<128>;
using Mesh = ResourceClass<43>;

template <class T>
void Register(const char* name, int id)
{
    GetTypeRegistry()->Register(DescribeClass(T::s_TypeRecord, &NamedObject::s_TypeRecord,
                                              &ProduceInstanceOf<T>, name, id));
}

class BuiltinResourceManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        Register<Shader>("Shader", 48);
        Register<Texture2D>("Texture2D", 28);
        Register<Material>("Material", 21);
        Register<Font>("Font", 128);
        Register<Mesh>("Mesh", 43);
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }
    void TearDown() override { CleanupObjectModel(); }

    // The object of an entry, made as if loaded from the resource file.
    template <class T>
    T* Load(const char* name)
    {
        const std::int32_t id = m_Manager.FindInstanceId(T::s_TypeRecord, name);
        EXPECT_NE(id, 0) << name;
        return static_cast<T*>(
            ProduceObject(T::s_TypeRecord, id, kMemBaseObject, kCreateObjectDefault));
    }

    BuiltinResourceManager m_Manager;
};

TEST_F(BuiltinResourceManagerTest, BeforeInitializationOnlySoftPsdIsAskedFor)
{
    ScopedLogCapture capture;
    EXPECT_EQ(m_Manager.Find(Shader::s_TypeRecord, "Internal-ErrorShader.shader"), nullptr);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(m_Manager.Find(Texture2D::s_TypeRecord, "Soft.psd"), nullptr);
    EXPECT_TRUE(
        capture.Contains("The resource Soft.psd could not be loaded from the resource file!"));
}

TEST_F(BuiltinResourceManagerTest, TableIsSortedByNameThenClass)
{
    m_Manager.InitializeResources();
    EXPECT_STREQ(m_Manager.GetResourcePath().c_str(), "Library/velta default resources");
    const auto& entries = m_Manager.GetEntries();
    ASSERT_EQ(entries.size(), 54u);
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_FALSE(BuiltinResourceManager::EntryLess(entries[i], entries[i - 1])) << i;
    // "Arial.ttf": material (21), texture (28), font (128).
    EXPECT_STREQ(entries[0].name, "Arial.ttf");
    EXPECT_EQ(entries[0].localFileId, 10100);
    EXPECT_EQ(entries[1].localFileId, 10103);
    EXPECT_EQ(entries[2].localFileId, 10102);
    // Each entry holds the persistent manager's id of its location in the resource file.
    EXPECT_EQ(
        m_Manager.FindInstanceId(Mesh::s_TypeRecord, "Cube.fbx"),
        GetPersistentManager().InstanceIdOfFileObject("Library/velta default resources", 10202));
}

TEST_F(BuiltinResourceManagerTest, LookupsByExactClassAndName)
{
    m_Manager.InitializeResources();
    Font* font = Load<Font>("Arial.ttf");
    Material* material = Load<Material>("Arial.ttf");
    Texture2D* texture = Load<Texture2D>("Arial.ttf");
    Mesh* cube = Load<Mesh>("Cube.fbx");
    EXPECT_EQ(m_Manager.Find(Font::s_TypeRecord, "Arial.ttf"), font);
    EXPECT_EQ(m_Manager.Find(Material::s_TypeRecord, "Arial.ttf"), material);
    EXPECT_EQ(m_Manager.Find(Texture2D::s_TypeRecord, "Arial.ttf"), texture);
    EXPECT_EQ(m_Manager.Find(Mesh::s_TypeRecord, "Cube.fbx"), cube);

    const struct
    {
        const TypeRecord* type;
        const char* name;
    } misses[] = {{&Object::s_TypeRecord, "Cube.fbx"},
                  {&Mesh::s_TypeRecord, "Sphere.fbx"}, // not loaded
                  {&Mesh::s_TypeRecord, "NoSuch.fbx"},
                  {&Shader::s_TypeRecord, "Arial.ttf"}};
    for (const auto& miss : misses)
    {
        ScopedLogCapture capture;
        EXPECT_EQ(m_Manager.Find(*miss.type, miss.name), nullptr) << miss.name;
        EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
        EXPECT_TRUE(capture.Contains(
            basic_string::ConcatCString(basic_string::CStringConcat("The resource ", miss.name),
                                        " could not be loaded from the resource file!")
                .c_str()));
    }
    EXPECT_EQ(m_Manager.FindInstanceId(Object::s_TypeRecord, "Cube.fbx"), 0);

    // Unloading deletes what was loaded and empties the table.
    const std::int32_t cubeId = cube->GetInstanceID();
    m_Manager.UnloadAllResources();
    EXPECT_EQ(GetInstanceIdMap()->Find(cubeId), nullptr);
    EXPECT_TRUE(m_Manager.GetEntries().empty());
    ScopedLogCapture capture;
    EXPECT_EQ(m_Manager.Find(Mesh::s_TypeRecord, "Cube.fbx"), nullptr);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
}
} // namespace
