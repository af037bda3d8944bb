#include "Runtime/Objects/MessageParameterTypes.h"

#include "Runtime/Objects/TypeRegistry.h"

TypeRecord MessageParameterTypes::Int;
TypeRecord MessageParameterTypes::Bool;
TypeRecord MessageParameterTypes::Float;
TypeRecord MessageParameterTypes::QuenixObject;
TypeRecord MessageParameterTypes::Collision;
TypeRecord MessageParameterTypes::Vector3f;
TypeRecord MessageParameterTypes::RootMotionData;
TypeRecord MessageParameterTypes::Collision2D;
TypeRecord MessageParameterTypes::AudioMixerLiveUpdateFloat;
TypeRecord MessageParameterTypes::AudioMixerLiveUpdateBool;
TypeRecord MessageParameterTypes::Polygon2D;
TypeRecord MessageParameterTypes::Void;
TypeRecord MessageParameterTypes::SpriteTilingProperty;

void MessageParameterTypes::RegisterAll()
{
    struct Entry
    {
        std::int32_t persistentTypeId;
        TypeRecord* record;
        const char* name;
    };
    const Entry entries[] = {
        {100000, &Int, "int"},
        {100001, &Bool, "bool"},
        {100002, &Float, "float"},
        {100003, &QuenixObject, "QuenixObject"},
        {100004, &Collision, "Collision"},
        {100005, &Vector3f, "Vector3f"},
        {100006, &RootMotionData, "RootMotionData"},
        {100007, &Collision2D, "Collision2D"},
        {100008, &AudioMixerLiveUpdateFloat, "AudioMixerLiveUpdateFloat"},
        {100009, &AudioMixerLiveUpdateBool, "AudioMixerLiveUpdateBool"},
        {100010, &Polygon2D, "Polygon2D"},
        {100011, &Void, "void"},
        {100012, &SpriteTilingProperty, "SpriteTilingProperty"},
    };
    for (const Entry& entry : entries)
        RegisterMessageParameterType(entry.persistentTypeId, *entry.record, entry.name, "");
}
