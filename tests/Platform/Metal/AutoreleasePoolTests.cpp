#include "Platform/Metal/MTLObject.h"

#include <gtest/gtest.h>

namespace
{
// Counts its destructions, so that a test sees exactly when a pool released it.
class Probe : public MTLObject
{
public:
    explicit Probe(int& destroyed) : m_Destroyed(destroyed) {}
    void Touch(int value) { m_Touched = value; }
    int m_Touched = 0;

private:
    ~Probe() override { ++m_Destroyed; }
    int& m_Destroyed;
};

// Autoreleases a new object into whatever pool is innermost when it is destroyed.
class AutoreleasingProbe : public MTLObject
{
public:
    explicit AutoreleasingProbe(int& destroyed) : m_Destroyed(destroyed) {}

private:
    ~AutoreleasingProbe() override { Autorelease(new Probe(m_Destroyed)); }
    int& m_Destroyed;
};

TEST(AutoreleasePool, ReleasesItsObjectsWhenItDrains)
{
    int destroyed = 0;
    {
        AutoreleasePool pool;
        Autorelease(new Probe(destroyed));
        auto* kept = Retain(Autorelease(new Probe(destroyed)));
        EXPECT_EQ(AutoreleasePool::PendingInInnermost(), 2u);
        EXPECT_EQ(destroyed, 0);
        {
            AutoreleasePool pool;
            Autorelease(kept);
            // The inner pool takes back the retain; the outer pool still holds its reference.
        }
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(kept->retainCount(), 1);
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(AutoreleasePool::Depth(), 0u);
}

TEST(AutoreleasePool, NestedPoolsDrainInnermostFirst)
{
    int outer = 0;
    int inner = 0;
    AutoreleasePool outerPool;
    Autorelease(new Probe(outer));
    {
        AutoreleasePool innerPool;
        EXPECT_EQ(AutoreleasePool::Depth(), 2u);
        Autorelease(new Probe(inner));
    }
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 0);
}

TEST(AutoreleasePool, ObjectsAutoreleasedWhileDrainingAreReleasedByTheSamePool)
{
    int destroyed = 0;
    {
        AutoreleasePool pool;
        Autorelease(new AutoreleasingProbe(destroyed));
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(AutoreleasePool, RunInAutoreleasePoolReleasesWhatTheCallAutoreleased)
{
    int destroyed = 0;
    auto* probe = new Probe(destroyed);
    struct Caller
    {
        int& destroyed;
        void Make(Probe* target, int value)
        {
            target->Touch(value);
            Autorelease(new Probe(destroyed));
            EXPECT_EQ(AutoreleasePool::Depth(), 1u);
        }
    } caller{destroyed};
    RunInAutoreleasePool(&caller, &Caller::Make, probe, 7);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(probe->m_Touched, 7);
    EXPECT_EQ(AutoreleasePool::Depth(), 0u);
    probe->release();
    EXPECT_EQ(destroyed, 2);
}

TEST(MTLRef, AdoptsAndSharesReferences)
{
    int destroyed = 0;
    auto* probe = new Probe(destroyed);
    {
        MTLRef<Probe> owner = MTLRef<Probe>::Adopt(probe);
        MTLRef<Probe> shared = MTLRef<Probe>::Share(probe);
        EXPECT_EQ(probe->retainCount(), 2);
        MTLRef<Probe> moved = std::move(shared);
        EXPECT_EQ(probe->retainCount(), 2);
    }
    EXPECT_EQ(destroyed, 1);
}
} // namespace
