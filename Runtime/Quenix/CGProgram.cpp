#include "Runtime/Quenix/CGProgram.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

TypeRecord CGProgram::s_TypeRecord;

CGProgram::CGProgram(MemLabelIdentifier label, ObjectCreationMode mode)
    : TextAsset(label, mode), m_ExtraTextA(kMemString), m_ExtraTextB(kMemString)
{
}
