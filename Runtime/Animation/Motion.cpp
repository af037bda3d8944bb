#include "Runtime/Animation/Motion.h"

TypeRecord Motion::s_TypeRecord;

Motion::Motion(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
