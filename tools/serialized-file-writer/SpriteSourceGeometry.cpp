#include "tools/serialized-file-writer/SpriteSourceGeometry.h"

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool ReadNumbers(const rapidjson::Value& sprite, const char* name, int count, float* out,
                 std::string& error)
{
    const auto found = sprite.FindMember(name);
    if (found == sprite.MemberEnd())
        return true;
    const rapidjson::Value& value = found->value;
    if (!value.IsArray() || value.Size() != rapidjson::SizeType(count))
    {
        error = "\"sprite\": \"" + std::string(name) + "\" must be an array of " +
                std::to_string(count) + " numbers";
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        if (!value[rapidjson::SizeType(i)].IsNumber() ||
            !std::isfinite(value[rapidjson::SizeType(i)].GetDouble()))
        {
            error = "\"sprite\": \"" + std::string(name) + "\" must be an array of " +
                    std::to_string(count) + " numbers";
            return false;
        }
        out[i] = float(value[rapidjson::SizeType(i)].GetDouble());
    }
    return true;
}

bool ReadNumber(const rapidjson::Value& sprite, const char* name, float& out, std::string& error)
{
    const auto found = sprite.FindMember(name);
    if (found == sprite.MemberEnd())
        return true;
    if (!found->value.IsNumber() || !std::isfinite(found->value.GetDouble()))
    {
        error = "\"sprite\": \"" + std::string(name) + "\" must be a number";
        return false;
    }
    out = float(found->value.GetDouble());
    return true;
}

Texture2D* FindTexture(const rapidjson::Value& sprite, const std::vector<FilledSourceObject>& earlier,
                       std::string& error)
{
    const auto texture = sprite.FindMember("texture");
    if (texture == sprite.MemberEnd() || !texture->value.IsInt64())
    {
        error = "\"sprite\" needs a \"texture\": the path id of a Texture2D";
        return nullptr;
    }
    for (const FilledSourceObject& made : earlier)
        if (made.pathId == texture->value.GetInt64() && made.object->Is<Texture2D>())
            return static_cast<Texture2D*>(made.object);
    error = "\"sprite\": the texture " + std::to_string(texture->value.GetInt64()) +
            " is not a Texture2D listed before the sprite";
    return nullptr;
}
} // namespace

bool FillSpriteGeometry(Object& object, const rapidjson::Value& sprite,
                        const std::vector<FilledSourceObject>& earlier, std::string& error)
{
    static const char* const kMembers[] = {"texture", "rect",     "pivot",  "pixelsPerUnit",
                                           "border",  "meshType", "extrude"};
    if (!sprite.IsObject() || !object.Is<Sprite>())
    {
        error = "\"sprite\" must be an object, given only to a Sprite";
        return false;
    }
    for (auto member = sprite.MemberBegin(); member != sprite.MemberEnd(); ++member)
        if (std::find_if(std::begin(kMembers), std::end(kMembers), [&](const char* name) {
                return std::strcmp(name, member->name.GetString()) == 0;
            }) == std::end(kMembers))
        {
            error = "\"sprite\" has an unknown member \"" + std::string(member->name.GetString()) + "\"";
            return false;
        }
    Texture2D* texture = FindTexture(sprite, earlier, error);
    if (texture == nullptr)
        return false;
    float rect[4] = {0, 0, float(texture->DataWidth()), float(texture->DataHeight())};
    float pivot[2] = {0.5f, 0.5f};
    float border[4] = {0, 0, 0, 0};
    float pixelsPerUnit = 100.0f;
    float meshType = 0.0f;
    float extrude = 0.0f;
    if (!ReadNumbers(sprite, "rect", 4, rect, error) || !ReadNumbers(sprite, "pivot", 2, pivot, error) ||
        !ReadNumbers(sprite, "border", 4, border, error) ||
        !ReadNumber(sprite, "pixelsPerUnit", pixelsPerUnit, error) ||
        !ReadNumber(sprite, "meshType", meshType, error) || !ReadNumber(sprite, "extrude", extrude, error))
        return false;
    if (rect[0] < 0 || rect[1] < 0 || rect[2] <= 0 || rect[3] <= 0 ||
        rect[0] + rect[2] > float(texture->DataWidth()) ||
        rect[1] + rect[3] > float(texture->DataHeight()))
    {
        error = "\"sprite\": " + std::string(FormatString("Could not create sprite (%f, %f, %f, %f) from a %dx%d texture.",
                                              rect[0], rect[1], rect[2], rect[3],
                                              texture->DataWidth(), texture->DataHeight()).c_str());
        return false;
    }
    if (!(pixelsPerUnit > 0))
    {
        error = "\"sprite\": PixelToUnits must be set to a positive non-zero value.";
        return false;
    }
    if (border[0] < 0 || border[1] < 0 || border[2] < 0 || border[3] < 0 ||
        border[0] + border[2] > rect[2] || border[1] + border[3] > rect[3])
    {
        error = "\"sprite\": the \"border\" must lie inside the rectangle";
        return false;
    }
    if ((meshType != 0 && meshType != 1) || extrude < 0 || extrude > 32 || extrude != std::floor(extrude))
    {
        error = "\"sprite\": \"meshType\" is 0 or 1 and \"extrude\" a whole number of pixels up to 32";
        return false;
    }
    static_cast<Sprite&>(object).Initialize(texture, Rectf{rect[0], rect[1], rect[2], rect[3]},
                                            Vector2f(pivot[0], pivot[1]), std::uint32_t(extrude),
                                            int(meshType), Vector4f(border[0], border[1], border[2], border[3]),
                                            false, pixelsPerUnit, -1.0f, nullptr);
    return true;
}
