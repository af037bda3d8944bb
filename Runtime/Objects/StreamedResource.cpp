#include "Runtime/Objects/StreamedResource.h"

bool StreamedResource::Equals(const StreamedResource& a, const StreamedResource& b)
{
    return a.m_Offset == b.m_Offset && a.m_Size == b.m_Size && a.m_Source == b.m_Source;
}
