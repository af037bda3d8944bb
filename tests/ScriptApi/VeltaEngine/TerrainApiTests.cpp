#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainClassRegistration.h"
#include "Runtime/Terrain/TerrainData.h"
#include "ScriptApi/VeltaEngine/Terrain.h"
#include "tests/ScriptApi/Bridge/ScriptingBridgeFixture.h"
#include "tests/Support/RaisedScriptException.h"

// The terrain and terrain data script classes over their engine objects.
namespace
{
using Quenix::Ref;

class TerrainApiTest : public ScriptingBridgeTest
{
protected:
    void RegisterFixtureClasses() override { RegisterTerrainClasses(); }

    template <class T>
    T* Make()
    {
        return static_cast<T*>(ProduceObject(T::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    }
    template <class Script>
    static Ref<Script> Wrapped(Object* native)
    {
        return Ref<Script>(static_cast<Script*>(GetOrCreateManagedWrapper(native)));
    }
};

TEST_F(TerrainApiTest, ATerrainGivesItsDataAndTheDataItsAlphamapResolution)
{
    ::TerrainData* data = Make<::TerrainData>();
    data->SetAlphamapResolution(1024);
    ::Terrain* terrain = Make<::Terrain>();
    Ref<VeltaEngine::Terrain> script = Wrapped<VeltaEngine::Terrain>(terrain);
    ASSERT_TRUE(script);
    EXPECT_FALSE(script->GetTerrainDataInternal()) << "no data yet";

    terrain->SetTerrainData(data->GetInstanceID());
    Ref<VeltaEngine::TerrainData> scriptData = script->GetTerrainDataInternal();
    ASSERT_TRUE(scriptData);
    EXPECT_EQ(ManagedObjectNativePointer(scriptData.Get()), data);
    EXPECT_EQ(scriptData->GetAlphamapResolutionInternal(), 1024.0f);

    // The reference of a destroyed asset resolves to nothing; the destroyed receivers raise.
    DeleteObjectAndFree(data);
    EXPECT_FALSE(script->GetTerrainDataInternal());
    EXPECT_EQ(RaisedBy([&] { scriptData->GetAlphamapResolutionInternal(); }).first, "NullReferenceException");
    DeleteObjectAndFree(terrain);
    EXPECT_EQ(RaisedBy([&] { script->GetTerrainDataInternal(); }).first, "NullReferenceException");
}

TEST_F(TerrainApiTest, TheLimitsAreTheEnginesFixedValues)
{
    EXPECT_EQ(VeltaEngine::TerrainData::get_maxHeightmapResolution(), 34816);
    EXPECT_EQ(VeltaEngine::TerrainData::get_minDetailResolutionPerPatch(), 8);
    EXPECT_EQ(VeltaEngine::TerrainData::get_maxDetailResolutionPerPatch(), 1000);
    EXPECT_EQ(VeltaEngine::TerrainData::get_maxDetailPatchCount(), 10000);
    EXPECT_EQ(VeltaEngine::TerrainData::get_minAlphamapResolution(), 16);
    EXPECT_EQ(VeltaEngine::TerrainData::get_maxAlphamapResolution(), 2048);
    EXPECT_EQ(VeltaEngine::TerrainData::get_minBaseMapResolution(), 16);
    EXPECT_EQ(VeltaEngine::TerrainData::get_maxBaseMapResolution(), 2048);
}
} // namespace
