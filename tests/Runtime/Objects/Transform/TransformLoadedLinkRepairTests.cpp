#include "TransformTestFixture.h"

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Storage/AwakeFromLoadQueue.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cstring>
#include <string>
#include <vector>

// Loaded transform links are not trusted: whatever a damaged file names as fathers and
// children, awakening the scene ends with every transform in exactly one sound tree, and the
// walks over the links end before it.
namespace
{
constexpr int kNone = -1;
// An instance id that names nothing: the reference of an object that did not load.
constexpr int kUnloaded = -2;
constexpr int kNodes = 4;

// The links of one transform as a file states them, by node number.
struct StoredLinks
{
    int father;
    std::vector<int> children;
};

struct DamageCase
{
    const char* name;
    StoredLinks links[kNodes];
    // The fathers after the repair, by node number.
    int fathers[kNodes];
    // Part of the message that names the repair; empty when the check stays silent.
    const char* message;
};

// A sound scene: 0 is a root with children 1 and 2, 2 has child 3.
const DamageCase kDamageCases[] = {
    {"sound tree",
     {{kNone, {1, 2}}, {0, {}}, {0, {3}}, {2, {}}},
     {kNone, 0, 0, 2},
     ""},
    {"two transforms each other's father",
     {{1, {1}}, {0, {0}}, {kNone, {}}, {kNone, {}}},
     {1, kNone, kNone, kNone},
     "parent chain loops back on itself"},
    {"own father",
     {{0, {0}}, {kNone, {}}, {kNone, {}}, {kNone, {}}},
     {kNone, kNone, kNone, kNone},
     "parent chain loops back on itself"},
    {"cycle of three under a tail",
     {{1, {3}}, {2, {0}}, {0, {1}}, {0, {}}},
     {1, 2, kNone, 0},
     "parent chain loops back on itself"},
    {"cycle that no child list states",
     {{1, {}}, {2, {}}, {0, {}}, {kNone, {}}},
     {1, 2, kNone, kNone},
     "parent chain loops back on itself"},
    {"father that does not list its child",
     {{kNone, {1}}, {0, {}}, {0, {}}, {2, {}}},
     {kNone, 0, 0, 2},
     ""},
    {"child that names no father",
     {{kNone, {1, 2}}, {0, {}}, {kNone, {}}, {kNone, {}}},
     {kNone, 0, kNone, kNone},
     "child has no parent"},
    {"child that names another father",
     {{kNone, {1, 3}}, {0, {}}, {kNone, {3}}, {2, {}}},
     {kNone, 0, kNone, 2},
     "child has another parent"},
    {"child listed twice",
     {{kNone, {1, 1, 2, 1}}, {0, {}}, {0, {}}, {kNone, {}}},
     {kNone, 0, 0, kNone},
     "linked multiple times"},
    {"child that did not load",
     {{kNone, {kUnloaded, 1}}, {0, {}}, {kNone, {}}, {kNone, {}}},
     {kNone, 0, kNone, kNone},
     "child can't be loaded"},
    {"father that did not load",
     {{kUnloaded, {1}}, {0, {}}, {kNone, {}}, {kNone, {}}},
     {kNone, 0, kNone, kNone},
     ""},
    {"child lists that form a cycle",
     {{kNone, {1}}, {0, {0}}, {kNone, {}}, {kNone, {}}},
     {kNone, 0, kNone, kNone},
     "child has no parent"},
};

void PrintTo(const DamageCase& damage, std::ostream* out)
{
    *out << damage.name;
}

class TransformLoadedLinkRepairTest : public TransformTest,
                                      public ::testing::WithParamInterface<DamageCase>
{
protected:
    void SetUp() override
    {
        TransformTest::SetUp();
        for (int i = 0; i < kNodes; ++i)
            m_Nodes.push_back(MakeLoaded(("N" + std::to_string(i)).c_str()));
        for (int i = 0; i < kNodes; ++i)
            ReadLinks(*m_Nodes[i], GetParam().links[i]);
    }

    // A game object and its transform as a load leaves them: not yet awakened, no store.
    static Transform* MakeLoaded(const char* name)
    {
        auto* gameObject = static_cast<GameObject*>(
            ProduceObject(GameObject::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->ResetToDefaults();
        gameObject->SetName(name);
        auto* transform = static_cast<Transform*>(
            ProduceObject(Transform::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        transform->ResetToDefaults();
        gameObject->AppendComponentPairRaw(*transform);
        return transform;
    }

    std::int32_t IdOf(int node) const
    {
        if (node == kNone)
            return 0;
        if (node == kUnloaded)
            return 0x7FFFFFF0;
        return m_Nodes[node]->GetInstanceID();
    }

    // Sets the links through the binary read, as a scene load does.
    void ReadLinks(Transform& transform, const StoredLinks& links) const
    {
        dynamic_array<std::uint8_t> written = WriteObjectBytes(transform);
        // The component reference and the ten floats stay; the lists follow them.
        constexpr std::size_t kValues = 12 + 40;
        dynamic_array<std::uint8_t> bytes(kMemTest);
        bytes.Resize(kValues + 4 + 12 * (links.children.size() + 1));
        std::memset(bytes.data(), 0, bytes.size());
        std::memcpy(bytes.data(), written.data(), kValues);
        const std::int32_t count = static_cast<std::int32_t>(links.children.size());
        std::memcpy(bytes.data() + kValues, &count, 4);
        for (std::size_t i = 0; i < links.children.size(); ++i)
        {
            const std::int32_t id = IdOf(links.children[i]);
            std::memcpy(bytes.data() + kValues + 4 + 12 * i, &id, 4);
        }
        const std::int32_t father = IdOf(links.father);
        std::memcpy(bytes.data() + bytes.size() - 12, &father, 4);
        ASSERT_EQ(ReadObjectBytes(transform, bytes), bytes.size());
    }

    // The scene loader's pass: game objects, then transforms, each checked and awakened.
    void AwakeAsSceneLoad() const
    {
        AwakeFromLoadQueue queue(kMemTempAlloc);
        for (Transform* transform : m_Nodes)
        {
            queue.Add(*transform->GetGameObject());
            queue.Add(*transform);
        }
        queue.AwakeAll(kAwakeLoadedFromFile, true);
    }

    // Objects loaded on demand are awakened without the consistency check.
    void AwakeOnDemand() const
    {
        for (Transform* transform : m_Nodes)
            transform->ActivateAfterLoad(kAwakeLoadedFromFile);
    }

    void ExpectSoundTrees() const
    {
        for (int i = 0; i < kNodes; ++i)
        {
            SCOPED_TRACE(i);
            const Transform& t = *m_Nodes[i];
            const TransformHierarchy* store = t.GetHierarchy();
            ASSERT_NE(store, nullptr);
            ASSERT_GE(t.GetNodeIndex(), 0);
            ASSERT_LT(static_cast<std::uint32_t>(t.GetNodeIndex()), store->capacity);
            EXPECT_EQ(store->transforms[t.GetNodeIndex()], &t);
            const int expectedFather = GetParam().fathers[i];
            EXPECT_EQ(t.GetParent(), expectedFather == kNone ? nullptr : m_Nodes[expectedFather]);
            if (const Transform* father = t.GetParent())
            {
                int listed = 0;
                for (std::size_t c = 0; c < father->GetChildCount(); ++c)
                    listed += father->GetChild(c) == &t ? 1 : 0;
                EXPECT_EQ(listed, 1);
                EXPECT_EQ(father->GetHierarchy(), store);
                EXPECT_EQ(store->parentIndices[t.GetNodeIndex()], father->GetNodeIndex());
            }
            else
            {
                EXPECT_EQ(t.GetNodeIndex(), 0);
                EXPECT_EQ(store->subtreeSizes[0], t.CountSubtree());
            }
            for (std::size_t c = 0; c < t.GetChildCount(); ++c)
            {
                ASSERT_NE(t.GetChild(c), nullptr);
                EXPECT_EQ(t.GetChild(c)->GetParent(), &t);
            }
        }
    }

    void ExpectRepairReported(const ScopedLogCapture& capture) const
    {
        const std::string message = GetParam().message;
        if (!message.empty())
        {
            EXPECT_TRUE(capture.Contains(message.c_str())) << message;
        }
    }

    std::vector<Transform*> m_Nodes;
};

TEST_P(TransformLoadedLinkRepairTest, SceneLoadRepairsTheLinksIntoSoundTrees)
{
    ScopedLogCapture capture;
    AwakeAsSceneLoad();
    ExpectSoundTrees();
    ExpectRepairReported(capture);
}

TEST_P(TransformLoadedLinkRepairTest, AwakeningWithoutTheCheckRepairsThemToo)
{
    ScopedLogCapture capture;
    AwakeOnDemand();
    ExpectSoundTrees();
    ExpectRepairReported(capture);
}

TEST_P(TransformLoadedLinkRepairTest, WalksOverTheStoredLinksEnd)
{
    // Before any repair, on the links as stored.
    for (Transform* transform : m_Nodes)
    {
        Transform& root = transform->Root();
        EXPECT_LT(transform->Depth(), 4u * kNodes);
        EXPECT_TRUE(transform->IsChildOf(root));
        EXPECT_FALSE(transform->IsChildOf(*MakeLoaded("Elsewhere")));
        EXPECT_LE(transform->CountSubtree(), static_cast<std::uint32_t>(kNodes));
        transform->PathFrom(nullptr);
        transform->FindChildByPath("N1/N3", false);
    }
}

INSTANTIATE_TEST_SUITE_P(Damage, TransformLoadedLinkRepairTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info)
                         {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
} // namespace

namespace
{
using TransformLoadedGameObjectTest = TransformTest;

// A damaged file can name, as a transform's game object, one that lists another transform:
// the consistency check must not make it that game object's second transform.
TEST_F(TransformLoadedGameObjectTest, TransformClaimingAGameObjectWithATransformBelongsToNone)
{
    Transform* owned = MakeNode("Owner");
    GameObject* gameObject = owned->GetGameObject();
    auto* stray = static_cast<Transform*>(
        ProduceObject(Transform::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    stray->ResetToDefaults();
    stray->SetGameObjectInternal(gameObject);

    ScopedLogCapture capture;
    stray->CheckConsistency();
    EXPECT_EQ(stray->GetGameObject(), nullptr);
    EXPECT_EQ(gameObject->QueryTransform(), owned);
    EXPECT_EQ(gameObject->GetComponentIndex(stray), -1);
    EXPECT_TRUE(capture.Contains("Transform claims a GameObject that has another Transform"));

    // The transform the game object lists keeps it.
    owned->CheckConsistency();
    EXPECT_EQ(owned->GetGameObject(), gameObject);
}
} // namespace
