// The cycle collector against a model: random graphs of objects with described and undescribed
// references, some held from outside. After a full collection exactly the objects that a held
// object or an undescribed reference can reach are alive.
#include "Platform/Quenix/Collector.h"
#include "Platform/Quenix/Describe.h"
#include "Platform/Quenix/Image.h"
#include "Platform/Quenix/StaticFields.h"
#include "Platform/Quenix/WeakRef.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
using namespace Quenix;

class Vertex : public Object
{
    QUENIX_CLASS(Vertex, Object);

public:
    Ref<Vertex> e0;
    Ref<Vertex> e1;
    Ref<Vertex> e2;
    Ref<Vertex> hidden; // not described
    Ref<Vertex>& Edge(int k) { return k == 0 ? e0 : (k == 1 ? e1 : e2); }
    static Ref<Vertex> s_Pinned;
};
Ref<Vertex> Vertex::s_Pinned;

const ClassInfo& Vertex::DescribeQuenixClass()
{
    static const FieldInfo fields[] = {
        DescribeField(&Vertex::e0, "e0", kFieldPrivate),
        DescribeField(&Vertex::e1, "e1", kFieldPrivate),
        DescribeField(&Vertex::e2, "e2", kFieldPrivate),
        DescribeStaticField(&Vertex::s_Pinned, "s_Pinned", kFieldPrivate),
    };
    static const ClassInfo info = DescribeClass<Vertex>("Tests", "Vertex", fields);
    return info;
}

struct GraphCase
{
    unsigned seed;
    int vertices;
    int heldPercent;
    int hiddenPercent;
};

TEST(QuenixCollectorGraphs, ExactlyTheObjectsReachableFromOutsideSurvive)
{
    const GraphCase cases[] = {{1, 50, 10, 0}, {2, 200, 5, 5}, {3, 400, 0, 10}, {4, 300, 30, 2}, {5, 120, 2, 20}, {6, 500, 1, 0}};
    for (const GraphCase& c : cases)
    {
        std::mt19937 random(c.seed);
        std::vector<Ref<Vertex>> all;
        for (int i = 0; i < c.vertices; ++i)
            all.push_back(New<Vertex>());
        std::vector<std::vector<int>> edges(c.vertices);
        std::vector<bool> isHeld(c.vertices, false);
        for (int i = 0; i < c.vertices; ++i)
            isHeld[i] = static_cast<int>(random() % 100) < c.heldPercent;
        std::vector<bool> hiddenFrom(c.vertices, false);
        for (int i = 0; i < c.vertices; ++i)
        {
            for (int k = 0; k < 3; ++k)
                if (random() % 3 != 0)
                {
                    const int target = static_cast<int>(random() % c.vertices);
                    all[i]->Edge(k) = all[target];
                    edges[i].push_back(target);
                }
            // An undescribed reference from a held object keeps its target and what that reaches,
            // even where only the held object's described references lead to nothing.
            if (isHeld[i] && static_cast<int>(random() % 100) < c.hiddenPercent * 5)
            {
                const int target = static_cast<int>(random() % c.vertices);
                all[i]->hidden = all[target];
                hiddenFrom[target] = true;
            }
        }
        std::vector<Ref<Vertex>> held;
        std::vector<bool> alive(c.vertices, false);
        std::vector<int> stack;
        for (int i = 0; i < c.vertices; ++i)
            if (isHeld[i] || hiddenFrom[i])
            {
                if (isHeld[i])
                    held.push_back(all[i]);
                alive[i] = true;
                stack.push_back(i);
            }
        while (!stack.empty())
        {
            const int v = stack.back();
            stack.pop_back();
            for (int target : edges[v])
                if (!alive[target])
                {
                    alive[target] = true;
                    stack.push_back(target);
                }
        }
        std::vector<WeakRef<Vertex>> watch(all.begin(), all.end());
        all.clear();
        CollectFull();
        for (int i = 0; i < c.vertices; ++i)
            ASSERT_EQ(watch[i].Lock() != nullptr, static_cast<bool>(alive[i])) << "seed " << c.seed << " vertex " << i;
        // Let everything go: hidden references were the only thing left besides the held ones.
        for (int i = 0; i < c.vertices; ++i)
            if (Ref<Vertex> v = watch[i].Lock())
                v->hidden = nullptr;
        held.clear();
        CollectFull();
        for (int i = 0; i < c.vertices; ++i)
            ASSERT_EQ(watch[i].Lock(), nullptr) << "seed " << c.seed << " vertex " << i;
    }
}

TEST(QuenixCollectorGraphs, ReleasingStaticFieldsLetsWhatTheyHeldGo)
{
    RegisterImage("QuenixGraphTests.dll").AddClass(Vertex::StaticClass());
    Vertex::s_Pinned = New<Vertex>();
    Vertex::s_Pinned->e0 = Vertex::s_Pinned;
    WeakRef<Vertex> watch(Vertex::s_Pinned);
    CollectFull();
    EXPECT_NE(watch.Lock(), nullptr);
    ReleaseStaticFields();
    EXPECT_EQ(Vertex::s_Pinned, nullptr);
    CollectFull();
    EXPECT_EQ(watch.Lock(), nullptr);
}
} // namespace
