#pragma once

#include "Platform/Quenix/Object.h"

namespace VeltaEngine
{
// The base of the attributes that annotate serialized fields for the editor. A field lists
// them in its description, with the arguments in the record:
//   Attribute<HintAttribute>("The pitcher's name")
class FieldAttributeBase : public Quenix::Object
{
    QUENIX_CLASS(FieldAttributeBase, Quenix::Object);

protected:
    FieldAttributeBase() = default;
};
} // namespace VeltaEngine
