#pragma once

#include "Runtime/Animation/BoundCurve.h"

#include <cstdint>

class Object;
class Transform;
struct TypeRecord;

// The binding hash of a curve key: of its path and attribute, mixed with the Transform class.
std::uint32_t AnimationBindingHash(const char* path, const char* attribute);

// Resolves a curve key below root: the Transform by path, then the target by the key's type
// and the attribute. False, with the curve left unbound, when anything is missing.
bool BindCurveKey(Transform& root, const char* path, const TypeRecord* type, const char* attribute,
                  std::int32_t script, BoundCurve& bound);

// Frees the cached layouts of the bound classes (at class shut-down).
void CleanupAnimationBindingCache();
