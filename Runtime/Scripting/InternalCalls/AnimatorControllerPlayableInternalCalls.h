#pragma once

#include "Runtime/Scripting/ScriptingObject.h"

#include <vector>

struct AnimatorClipInfo;
struct AnimatorParameterInfo;

// The controller playable's calls from script code, part of the playable family: script code
// names the playable by its handle. All calls but the parameter ones, their curve query and the
// layer count check the handle first (CheckPlayableHandle raises for a default, freed or null
// one); the unchecked calls read a handle that names no live playable as zero, false or empty
// and ignore writes, and so do all calls for a live playable of another kind. The parameter
// calls report a missing parameter, a wrong type or a curve-driven one with the name ("String"
// forms) or "Hash %d" ("ID" forms).
void RegisterAnimatorControllerPlayableInternalCalls();

// Makes a script list of AnimatorClipInfo values hold the clips: its item array is reused when
// long enough, else replaced by one of exactly the clip count of elementClass; the count becomes
// the clip count and the version steps once. Nothing happens for a null list.
void FillScriptAnimatorClipInfoList(ScriptingObject* list, const ScriptingClass* elementClass,
                                    const std::vector<AnimatorClipInfo>& clips);
// A script array of elementClass holding one new object per parameter, made without a
// constructor, its fields "m_Name", "m_Type", "m_DefaultFloat", "m_DefaultInt" and
// "m_DefaultBool" written (a field the class lacks is skipped).
ScriptingObjectPtr NewScriptAnimatorControllerParameterArray(const ScriptingClass* elementClass,
                                                             const std::vector<AnimatorParameterInfo>& parameters);
