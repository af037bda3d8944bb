#pragma once

#include "Runtime/Core/Math/Geometry/Polygon2D.h"
#include "Runtime/Core/Math/Vector2.h"

#include <vector>

// The stored form of a path list: "m_Paths", a vector of paths, each a vector of points. The
// colliders transfer a copy and restore the polygon from it.
struct StoredPolygon2D
{
    std::vector<std::vector<Vector2f>> paths;

    static const char* TypeName() { return "Polygon2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(paths, "m_Paths");
    }

    static StoredPolygon2D From(const Polygon2D& polygon)
    {
        StoredPolygon2D stored;
        for (const Polygon2D::Path& path : polygon.GetPaths())
            stored.paths.emplace_back(path.begin(), path.end());
        return stored;
    }

    void RestoreInto(Polygon2D& polygon) const
    {
        polygon.SetPathCount(static_cast<int>(paths.size()));
        Polygon2D::Path path(polygon.GetLabel());
        for (std::size_t i = 0; i < paths.size(); ++i)
        {
            path.Clear();
            for (const Vector2f& point : paths[i])
                path.PushBack(point);
            polygon.SetPath(static_cast<int>(i), path);
        }
    }
};
