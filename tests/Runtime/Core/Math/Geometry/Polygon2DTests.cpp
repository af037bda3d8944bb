#include "Runtime/Core/Math/Geometry/Polygon2D.h"

#include "Runtime/Core/Log/LogEntryHook.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr MemLabelIdentifier kPolygonLabel = kMemPhysics2D;

Polygon2D::Path MakePath(std::initializer_list<Vector2f> points)
{
    Polygon2D::Path path(kMemTempAlloc);
    for (const Vector2f& p : points)
        path.PushBack(p);
    return path;
}

void ExpectPoints(const Polygon2D::Path& path, const std::vector<Vector2f>& expected,
                  float tolerance = 0.0f)
{
    ASSERT_EQ(path.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(path[i].x, expected[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(path[i].y, expected[i].y, tolerance) << "point " << i;
    }
}

// Records the messages of the entries logged while it lives.
class LogRecorder
{
public:
    LogRecorder()
    {
        s_Messages.clear();
        SetLogEntryHook(&Record);
    }
    ~LogRecorder() { SetLogEntryHook(nullptr); }
    const std::vector<std::string>& Messages() const { return s_Messages; }

private:
    static void Record(const char* text, int, const char*, int, uint32_t, int, int, void*)
    {
        s_Messages.push_back(text);
    }
    static inline std::vector<std::string> s_Messages;
};

TEST(Polygon2DSetPath, CreatesTheFirstPathOnAnEmptyPolygon)
{
    Polygon2D polygon(kPolygonLabel);
    polygon.SetPath(0, MakePath({{1, 2}, {3, 4}, {5, 6}}));
    ASSERT_EQ(polygon.GetPathCount(), 1);
    ExpectPoints(polygon.GetPath(0), {{1, 2}, {3, 4}, {5, 6}});
    EXPECT_EQ(polygon.GetPath(0).GetLabel(), kPolygonLabel);
}

TEST(Polygon2DSetPath, RefusesIndicesOutsideTheList)
{
    for (int index : {1, -1, 3})
    {
        LogRecorder log;
        Polygon2D polygon(kPolygonLabel);
        if (index == 3)
            polygon.SetPathCount(2);
        polygon.SetPath(index, MakePath({{1, 1}}));
        EXPECT_EQ(polygon.GetPathCount(), index == 3 ? 2 : 0) << index;
        EXPECT_EQ(polygon.GetTotalPointCount(), 0u) << index;
        ASSERT_EQ(log.Messages().size(), 1u) << index;
        EXPECT_NE(log.Messages()[0].find("Failed setting path. Index is out of bounds."),
                  std::string::npos)
            << log.Messages()[0];
    }
}

TEST(Polygon2DSetPath, ReplacesAPathWithTheLabelOfThePolygon)
{
    Polygon2D polygon(kPolygonLabel);
    polygon.SetPathCount(2);
    polygon.SetPath(1, MakePath({{1, 1}, {2, 2}}));
    polygon.SetPath(1, MakePath({{9, 8}}));
    ExpectPoints(polygon.GetPath(1), {{9, 8}});
    EXPECT_EQ(polygon.GetPath(1).GetLabel(), kPolygonLabel);
    EXPECT_TRUE(polygon.GetPath(0).empty());

    // A path set from itself keeps its points.
    polygon.SetPath(1, polygon.GetPath(1));
    ExpectPoints(polygon.GetPath(1), {{9, 8}});
}

TEST(Polygon2DSetPathCount, ResizesToExactlyTheCount)
{
    Polygon2D polygon(kPolygonLabel);
    polygon.SetPathCount(3);
    ASSERT_EQ(polygon.GetPathCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(polygon.GetPath(i).empty());
        EXPECT_EQ(polygon.GetPath(i).GetLabel(), kPolygonLabel);
    }
    polygon.SetPath(0, MakePath({{1, 1}}));
    polygon.SetPathCount(1);
    ASSERT_EQ(polygon.GetPathCount(), 1);
    ExpectPoints(polygon.GetPath(0), {{1, 1}});

    polygon.SetPathCount(0);
    EXPECT_EQ(polygon.GetPathCount(), 0);
    polygon.SetPathCount(-4);
    EXPECT_EQ(polygon.GetPathCount(), 0);
}

TEST(Polygon2DGenerateRegularPolygon, StartsAboveTheCenterAndRunsCounterClockwise)
{
    Polygon2D polygon(kPolygonLabel);
    polygon.SetPathCount(3);
    polygon.GenerateRegularPolygon(4, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(polygon.GetPathCount(), 1);
    ExpectPoints(polygon.GetPath(0), {{0, 1}, {-1, 0}, {0, -1}, {1, 0}}, 1e-6f);
    EXPECT_EQ(polygon.GetPath(0).GetLabel(), kPolygonLabel);

    polygon.GenerateRegularPolygon(2, Vector2f(2, 3), Vector2f(10, 20));
    ExpectPoints(polygon.GetPath(0), {{10, 23}, {10, 17}}, 1e-5f);

    polygon.GenerateRegularPolygon(0, Vector2f(1, 1), Vector2f(0, 0));
    EXPECT_EQ(polygon.GetPathCount(), 0);
}

TEST(Polygon2DSetDefaultSquare, AppendsTheSquareToTheOnlyPath)
{
    Polygon2D empty(kPolygonLabel);
    empty.SetDefaultSquare();
    ASSERT_EQ(empty.GetPathCount(), 1);
    ExpectPoints(empty.GetPath(0), {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    EXPECT_EQ(empty.GetPath(0).GetLabel(), kPolygonLabel);

    Polygon2D used(kPolygonLabel);
    used.SetPathCount(3);
    used.SetPath(0, MakePath({{5, 5}}));
    used.SetDefaultSquare();
    ASSERT_EQ(used.GetPathCount(), 1);
    ExpectPoints(used.GetPath(0), {{5, 5}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
}

TEST(Polygon2DZeroNonFinitePoints, ZeroesWholePointsWithAnInfiniteOrNaNCoordinate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Polygon2D polygon(kPolygonLabel);
    polygon.SetPathCount(2);
    polygon.SetPath(0, MakePath({{nan, 3}, {1, 2}, {4, -inf}}));
    polygon.SetPath(1, MakePath({{inf, inf}, {-0.0f, 3.4e38f}}));
    polygon.ZeroNonFinitePoints();
    ExpectPoints(polygon.GetPath(0), {{0, 0}, {1, 2}, {0, 0}});
    ExpectPoints(polygon.GetPath(1), {{0, 0}, {-0.0f, 3.4e38f}});
}

TEST(Polygon2DSetPathsFromOutlines, CopiesEveryOutlineMovedByTheOffset)
{
    dynamic_array<Polygon2D::Path> outlines(kMemTempAlloc);
    outlines.PushBack(MakePath({{0, 0}, {1, 0}, {0, 1}}));
    outlines.PushBack(MakePath({{2, 2}}));
    Polygon2D polygon(kPolygonLabel);
    polygon.SetPathCount(5);

    polygon.SetPathsFromOutlines(outlines, Vector2f(0.5f, -1));
    ASSERT_EQ(polygon.GetPathCount(), 2);
    ExpectPoints(polygon.GetPath(0), {{0.5f, -1}, {1.5f, -1}, {0.5f, 0}});
    ExpectPoints(polygon.GetPath(1), {{2.5f, 1}});
    EXPECT_EQ(polygon.GetPath(1).GetLabel(), kPolygonLabel);

    polygon.SetPathsFromOutlines(dynamic_array<Polygon2D::Path>(kMemTempAlloc), Vector2f(0, 0));
    EXPECT_EQ(polygon.GetPathCount(), 0);
}
} // namespace
