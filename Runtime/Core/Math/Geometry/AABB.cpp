#include "Runtime/Core/Math/Geometry/AABB.h"

#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"

AABB::AABB(const MinMaxAABB& box) : m_Center(box.GetCenter()), m_Extent(box.GetExtent()) {}

MinMaxAABB::MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}
