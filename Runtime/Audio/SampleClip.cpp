#include "Runtime/Audio/SampleClip.h"

TypeRecord SampleClip::s_TypeRecord;

SampleClip::SampleClip(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode)
{
}
