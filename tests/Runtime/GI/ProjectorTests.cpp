#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/GI/Projector.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Storage/Cache/MemoryCacheReader.h"
#include "Runtime/Storage/Cache/MemoryCacheWriter.h"

#include "tests/Runtime/GI/StoredFormReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class ProjectorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterProjectorClass();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DeleteObjectAndFree(object);
        CleanupObjectModel();
    }

    Projector* MakeProjector()
    {
        Object* object = ProduceObject(Projector::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        auto* projector = static_cast<Projector*>(object);
        projector->ResetToDefaults();
        return projector;
    }

    std::vector<Object*> m_Objects;
};

TEST_F(ProjectorTest, ConsistencyCheckKeepsThePlanesApartAndSizesAwayFromZero)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane, size;
        float expectedNear, expectedFar, expectedSize;
    };
    const Case cases[] = {
        // Perspective: near at least 0.01, far at least near + 0.01.
        {false, 0.0f, 0.005f, 10.0f, 0.01f, 0.02f, 10.0f},
        {false, 5.0f, 2.0f, 10.0f, 5.0f, 5.01f, 10.0f},
        // Orthographic: planes closer than 0.01 move apart in the direction they lay.
        {true, -3.0f, -2.995f, 10.0f, -3.0f, -2.99f, 10.0f},
        {true, 1.0f, 0.995f, 10.0f, 1.0f, 0.99f, 10.0f},
        {true, 1.0f, 1.0f, 10.0f, 1.0f, 1.01f, 10.0f},
        // Sizes below 1e-8 in magnitude keep their sign; 0 becomes positive.
        {true, 0.0f, 5.0f, 0.0f, 0.0f, 5.0f, 1e-8f},
        {true, 0.0f, 5.0f, -1e-9f, 0.0f, 5.0f, -1e-8f},
        {true, 0.0f, 5.0f, -2.0f, 0.0f, 5.0f, -2.0f},
    };
    for (const Case& c : cases)
    {
        Projector* projector = MakeProjector();
        projector->SetOrthographic(c.orthographic);
        projector->SetFarClipPlane(1000.0f);
        projector->SetNearClipPlane(c.nearPlane);
        projector->SetFarClipPlane(c.farPlane);
        projector->SetOrthographicSize(c.size);
        EXPECT_FLOAT_EQ(projector->GetNearClipPlane(), c.expectedNear) << c.nearPlane << " " << c.farPlane;
        EXPECT_FLOAT_EQ(projector->GetFarClipPlane(), c.expectedFar) << c.nearPlane << " " << c.farPlane;
        EXPECT_EQ(projector->GetOrthographicSize(), c.expectedSize) << c.size;
    }
    Projector* projector = MakeProjector();
    projector->SetFieldOfView(-0.0f);
    projector->SetAspectRatio(0.0f);
    EXPECT_EQ(projector->GetFieldOfView(), -1e-8f);
    EXPECT_EQ(projector->GetAspectRatio(), 1e-8f);
}

TEST_F(ProjectorTest, BinaryFormRoundTripsEveryFieldWithTheFlagAligned)
{
    Projector* source = MakeProjector();
    source->SetNearClipPlane(0.5f);
    source->SetFarClipPlane(40.0f);
    source->SetFieldOfView(30.0f);
    source->SetAspectRatio(2.0f);
    source->SetOrthographic(true);
    source->SetOrthographicSize(3.0f);
    source->SetIgnoreLayers(0x81u);
    dynamic_array<std::uint8_t> bytes(kMemTest);
    {
        MemoryCacheWriter writer(bytes);
        StreamWriteTransfer transfer(0);
        transfer.GetCachedWriter().InitWrite(writer);
        source->TransferWrite(transfer);
        ASSERT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    }
    // The behaviour part (reference and enabled byte, aligned), four floats, the flag and its
    // padding, a float, the material reference (file id and path id) and the mask.
    EXPECT_EQ(bytes.size(), std::size_t(12 + 4 + 16 + 4 + 4 + 12 + 4));

    Projector* read = MakeProjector();
    MemoryCacheReader reader(bytes);
    StreamReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(reader, 0, bytes.size());
    read->TransferRead(transfer);
    EXPECT_EQ(transfer.GetCachedReader().EndRead(), bytes.size());
    EXPECT_EQ(read->GetNearClipPlane(), 0.5f);
    EXPECT_EQ(read->GetFarClipPlane(), 40.0f);
    EXPECT_EQ(read->GetFieldOfView(), 30.0f);
    EXPECT_EQ(read->GetAspectRatio(), 2.0f);
    EXPECT_TRUE(read->IsOrthographic());
    EXPECT_EQ(read->GetOrthographicSize(), 3.0f);
    EXPECT_EQ(read->GetIgnoreLayers(), 0x81u);
    EXPECT_EQ(read->GetMaterialInstanceID(), 0);
}

TEST_F(ProjectorTest, EnabledProjectorsAreListedInOrderUntilRemovedOrDestroyed)
{
    Projector* a = MakeProjector();
    Projector* b = MakeProjector();
    Projector* c = MakeProjector();
    a->AddToManager();
    b->AddToManager();
    c->AddToManager();
    b->RemoveFromManager();
    b->RemoveFromManager();
    EXPECT_EQ(Projector::FirstEnabled(), a);
    EXPECT_EQ(a->NextEnabled(), c);
    EXPECT_EQ(c->NextEnabled(), nullptr);
    DeleteObjectAndFree(a);
    m_Objects.erase(m_Objects.begin());
    EXPECT_EQ(Projector::FirstEnabled(), c);
    c->RemoveFromManager();
    EXPECT_EQ(Projector::FirstEnabled(), nullptr);
}

// Data written under the former names of the orthographic fields.
struct FormerProjector
{
    static const char* TypeName() { return "Projector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetClassVersion(2);
        bool orthographic = true;
        float size = 7.5f;
        transfer.Transfer(orthographic, "m_IsOrthoGraphic");
        transfer.Align();
        transfer.Transfer(size, "m_OrthoGraphicSize");
    }
};

TEST_F(ProjectorTest, FormerFieldNamesReadIntoTheCurrentFields)
{
    Projector::InitializeClass();
    Projector* projector = MakeProjector();
    FormerProjector stored;
    SafeReadStoredForm(stored, *projector);
    EXPECT_TRUE(projector->IsOrthographic());
    EXPECT_EQ(projector->GetOrthographicSize(), 7.5f);
    EXPECT_EQ(projector->GetFarClipPlane(), 100.0f);
}
} // namespace
