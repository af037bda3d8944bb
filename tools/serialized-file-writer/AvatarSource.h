#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <string>

class Object;
class Transform;

// The source's transform references: the Transform of a path id, null (with the reason in
// error) when the source has none of that path id.
using SourceTransformResolver = std::function<Transform*(std::int64_t pathId, std::string& error)>;

// Builds an Avatar's constant from its "avatar" member ({"root": pathID of a Transform,
// "human": {human bone name: game object name, ...}}, the human part optional) over the
// hierarchy of the source's transforms; false with the reason in error.
bool FillAvatar(Object& avatar, const rapidjson::Value& source, const SourceTransformResolver& resolveTransform,
                std::string& error);
