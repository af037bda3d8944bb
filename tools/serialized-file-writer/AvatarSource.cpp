#include "tools/serialized-file-writer/AvatarSource.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"

#include <cstring>

bool FillAvatar(Object& object, const rapidjson::Value& source, const SourceTransformResolver& resolveTransform,
                std::string& error)
{
    auto* avatar = dynamic_cast<Avatar*>(&object);
    if (avatar == nullptr)
    {
        error = "an \"avatar\" is given only to an Avatar";
        return false;
    }
    if (!source.IsObject())
    {
        error = "\"avatar\" must be an object";
        return false;
    }
    for (auto member = source.MemberBegin(); member != source.MemberEnd(); ++member)
        if (std::strcmp(member->name.GetString(), "root") != 0 && std::strcmp(member->name.GetString(), "human") != 0)
        {
            error = std::string("\"avatar\": unknown member \"") + member->name.GetString() + "\"";
            return false;
        }
    const auto root = source.FindMember("root");
    if (root == source.MemberEnd() || !root->value.IsInt64())
    {
        error = "\"avatar\": \"root\" must be the pathID of a Transform of the source";
        return false;
    }
    Transform* transform = resolveTransform(root->value.GetInt64(), error);
    if (transform == nullptr)
    {
        error = "\"avatar\", \"root\": " + error;
        return false;
    }
    HumanDescription description;
    const auto human = source.FindMember("human");
    if (human != source.MemberEnd())
    {
        if (!human->value.IsObject())
        {
            error = "\"avatar\": \"human\" must be an object of human bone names to game object names";
            return false;
        }
        for (auto bone = human->value.MemberBegin(); bone != human->value.MemberEnd(); ++bone)
        {
            if (!bone->value.IsString())
            {
                error = std::string("\"avatar\", \"human\", \"") + bone->name.GetString() +
                        "\": must be the name of a game object";
                return false;
            }
            description.bones.push_back({bone->name.GetString(), bone->value.GetString()});
        }
    }
    if (!BuildAvatar(*avatar, *transform, human != source.MemberEnd() ? &description : nullptr, error))
    {
        error = "\"avatar\": " + error;
        return false;
    }
    return true;
}
