#include "Runtime/Objects/EditorExtension.h"

TypeRecord EditorExtension::s_TypeRecord;

EditorExtension::EditorExtension(MemLabelIdentifier label, ObjectCreationMode) : Object(label) {}
