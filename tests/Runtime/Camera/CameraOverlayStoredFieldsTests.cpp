#include "Runtime/Camera/CameraOverlayClassRegistration.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Serialization/TypeTree/TypeTree.h"
#include "Runtime/Textures/TextureClassRegistration.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class CameraOverlayStoredFieldsTest : public CameraTest
{
protected:
    void RegisterExtraClasses() override
    {
        CameraTest::RegisterExtraClasses();
        RegisterCameraOverlayClasses();
        RegisterTextureClasses();
    }

    // The top-level stored fields of the object, as name:type.
    static std::vector<std::string> Fields(Object& object)
    {
        TypeTree tree;
        TypeTreeBuildTransfer transfer(tree, 0, &object, object.GetTypeRecord()->size);
        transfer.BeginNode("Base", object.GetClassName(), &object, 0);
        object.TransferBuildTypeTree(transfer);
        transfer.EndNode();
        std::vector<std::string> fields;
        for (TypeTreeIterator field = tree.Root().FirstChild(); !field.IsNull(); field = field.Next())
            fields.push_back(std::string(field.Name()) + ":" + field.Type());
        return fields;
    }
};
} // namespace

// The stored layouts, in order after the behaviour's (or the name's) fields.
TEST_F(CameraOverlayStoredFieldsTest, TheOverlayClassesStoreTheirFieldsInOrder)
{
    GameObject& gameObject = Make("Overlay", Vector3f(0, 0, 0), "GUITexture", "Halo", "LensFlare");
    auto* flare = static_cast<Flare*>(
        ProduceObject(Flare::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    m_Assets.push_back(flare);
    flare->ResetToDefaults();
    const struct
    {
        const char* name;
        Object* object;
        std::vector<std::string> fields;
    } cases[] = {
        {"GUITexture", &Get<GUITexture>(gameObject),
         {"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Texture:PPtr<Texture>",
          "m_Color:ColorRGBA", "m_PixelInset:Rectf", "m_LeftBorder:int", "m_RightBorder:int",
          "m_TopBorder:int", "m_BottomBorder:int"}},
        {"Halo", &Get<Halo>(gameObject),
         {"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Color:ColorRGBA",
          "m_Size:float"}},
        {"LensFlare", &Get<LensFlare>(gameObject),
         {"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Flare:PPtr<Flare>",
          "m_Color:ColorRGBA", "m_Brightness:float", "m_FadeSpeed:float",
          "m_IgnoreLayers:BitField", "m_Directional:bool"}},
        {"Flare", flare,
         {"m_Name:string", "m_FlareTexture:PPtr<Texture>", "m_TextureLayout:int",
          "m_Elements:vector", "m_UseFog:bool"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fields(*c.object), c.fields);
    }
}

// The reset values the stored data starts from.
TEST_F(CameraOverlayStoredFieldsTest, ResetValuesAreTheDocumentedOnes)
{
    GameObject& gameObject = Make("Overlay", Vector3f(0, 0, 0), "GUITexture", "Halo", "LensFlare");
    const GUITexture& texture = Get<GUITexture>(gameObject);
    EXPECT_FLOAT_EQ(texture.m_Color.a, 0.5f);
    const Halo& halo = Get<Halo>(gameObject);
    EXPECT_EQ(halo.m_Color.r, 128);
    EXPECT_EQ(halo.m_Color.a, 255);
    EXPECT_FLOAT_EQ(halo.m_Size, 5);
    const LensFlare& lensFlare = Get<LensFlare>(gameObject);
    EXPECT_EQ(lensFlare.m_IgnoreLayers.m_Bits, 6u);
    EXPECT_FLOAT_EQ(lensFlare.m_FadeSpeed, 3);
}
