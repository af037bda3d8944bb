#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>

class Object;

// The source's clip references: the instance id of the clip of a path id, 0 (with the reason
// in error) when the source has no clip of that path id.
using SourceClipResolver = std::function<std::int32_t(std::int64_t pathId, std::string& error)>;

// Compiles an AnimatorController's constant, names and clip list from its "controller" member
// (parameters, layers of states with clips or blend trees, transitions; see README.md); false
// with the reason in error for a malformed member or names that do not resolve.
bool FillAnimatorController(Object& controller, const rapidjson::Value& source, const SourceClipResolver& resolveClip,
                            std::string& error);

// Compiles an AnimationClip's position, Euler and scale curves into the form an Animator plays,
// from its "animatorClip" member ({"loop": bool}); false with the reason in error.
bool CompileAnimatorClip(Object& clip, const rapidjson::Value& source, std::string& error);
