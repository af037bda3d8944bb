#pragma once

#include "Runtime/Objects/Object.h"

// The abstract class between Object and most engine classes; it adds nothing in the player.
class EditorExtension : public Object
{
public:
    static TypeRecord s_TypeRecord;

    EditorExtension(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

protected:
    ~EditorExtension() override = default;
};
