#include "Platform/PhysicsKit/KitHeightField.h"

#include "Platform/PhysicsKit/KitErrors.h"

#include <algorithm>

namespace Velta::Kit
{
KitHeightField* KitHeightField::create(const KitHeightFieldDesc& desc)
{
    const std::uint64_t count = std::uint64_t(desc.nbRows) * desc.nbColumns;
    if (desc.nbRows < 2 || desc.nbColumns < 2 || count > kMaxSamples ||
        desc.samples.size() != count)
    {
        VELTA_KIT_INVALID_PARAMETER("PxPhysics::createHeightField: %u rows and %u columns do not "
                                    "fit %zu samples",
                                    desc.nbRows, desc.nbColumns, desc.samples.size());
        return nullptr;
    }
    if (!KitIsFinite(desc.thickness) || !KitIsFinite(desc.convexEdgeThreshold))
    {
        VELTA_KIT_INVALID_PARAMETER("PxPhysics::createHeightField: thickness is not valid");
        return nullptr;
    }
    auto* field = new KitHeightField;
    field->m_Rows = desc.nbRows;
    field->m_Columns = desc.nbColumns;
    field->m_BulletHeights.resize(count);
    field->m_MinHeight = field->m_MaxHeight = desc.samples[0].height;
    for (std::uint32_t row = 0; row < desc.nbRows; ++row)
        for (std::uint32_t column = 0; column < desc.nbColumns; ++column)
        {
            const float height = desc.samples[std::size_t(row) * desc.nbColumns + column].height;
            field->m_BulletHeights[std::size_t(column) * desc.nbRows + row] = height;
            field->m_MinHeight = std::min(field->m_MinHeight, height);
            field->m_MaxHeight = std::max(field->m_MaxHeight, height);
        }
    return field;
}

float KitHeightField::getHeight(std::uint32_t row, std::uint32_t column) const
{
    if (row >= m_Rows || column >= m_Columns)
        return 0;
    return m_BulletHeights[std::size_t(column) * m_Rows + row];
}
} // namespace Velta::Kit
