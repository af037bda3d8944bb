#include "tools/serialized-file-writer/AnimatorControllerSource.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerDescription.h"
#include "Runtime/Animation/GenericClipCompiler.h"
#include "Runtime/Core/Log/LogCapture.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace
{
using rapidjson::Value;

// Reads the members of one JSON object, refusing unknown members and values of the wrong kind;
// the first problem is kept, with where it was.
class Reader
{
public:
    Reader(const Value& value, std::string where, std::string& error, std::initializer_list<const char*> members)
        : m_Value(value), m_Where(std::move(where)), m_Error(error)
    {
        if (!value.IsObject())
        {
            Fail("must be an object");
            return;
        }
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member)
        {
            bool known = false;
            for (const char* name : members)
                known = known || std::strcmp(name, member->name.GetString()) == 0;
            if (!known)
                Fail(std::string("unknown member \"") + member->name.GetString() + "\"");
        }
    }

    bool Ok() const { return m_Error.empty(); }
    const std::string& Where() const { return m_Where; }
    void Fail(const std::string& reason)
    {
        if (m_Error.empty())
            m_Error = m_Where + ": " + reason;
    }
    const Value* Find(const char* name)
    {
        if (!m_Value.IsObject())
            return nullptr;
        const auto found = m_Value.FindMember(name);
        return found != m_Value.MemberEnd() ? &found->value : nullptr;
    }
    void String(const char* name, std::string& out, bool required = false)
    {
        const Value* value = Find(name);
        if (value == nullptr)
        {
            if (required)
                Fail(std::string("\"") + name + "\" is required");
            return;
        }
        if (!value->IsString())
            Fail(std::string("\"") + name + "\" must be a string");
        else
            out.assign(value->GetString(), value->GetStringLength());
    }
    void Number(const char* name, float& out)
    {
        if (const Value* value = Find(name))
        {
            if (!value->IsNumber())
                Fail(std::string("\"") + name + "\" must be a number");
            else
                out = static_cast<float>(value->GetDouble());
        }
    }
    void Integer(const char* name, std::int32_t& out)
    {
        if (const Value* value = Find(name))
        {
            if (!value->IsInt())
                Fail(std::string("\"") + name + "\" must be an integer");
            else
                out = value->GetInt();
        }
    }
    void Bool(const char* name, bool& out)
    {
        if (const Value* value = Find(name))
        {
            if (!value->IsBool())
                Fail(std::string("\"") + name + "\" must be true or false");
            else
                out = value->GetBool();
        }
    }
    // A name from a table, stored as its number.
    template <class T>
    void Choice(const char* name, T& out, std::initializer_list<std::pair<const char*, T>> choices)
    {
        std::string text;
        String(name, text);
        if (text.empty() || !Ok())
            return;
        for (const auto& [choice, number] : choices)
            if (text == choice)
            {
                out = number;
                return;
            }
        Fail(std::string("\"") + name + "\" has no choice \"" + text + "\"");
    }
    // Each element of an array member, with its own place.
    template <class Each>
    void Array(const char* name, Each each)
    {
        const Value* value = Find(name);
        if (value == nullptr)
            return;
        if (!value->IsArray())
        {
            Fail(std::string("\"") + name + "\" must be an array");
            return;
        }
        for (rapidjson::SizeType i = 0; i < value->Size() && Ok(); ++i)
            each((*value)[i], m_Where + "." + name + "[" + std::to_string(i) + "]");
    }

private:
    const Value& m_Value;
    std::string m_Where;
    std::string& m_Error;
};

const std::initializer_list<std::pair<const char*, std::uint32_t>> kConditionModes = {
    {"if", kinetra::kConditionIf},           {"ifNot", kinetra::kConditionIfNot},
    {"greater", kinetra::kConditionGreater}, {"less", kinetra::kConditionLess},
    {"equals", kinetra::kConditionEquals},   {"notEqual", kinetra::kConditionNotEqual}};

std::vector<AnimatorConditionDescription> ReadConditions(Reader& owner, std::string& error)
{
    std::vector<AnimatorConditionDescription> conditions;
    owner.Array("conditions", [&](const Value& value, const std::string& where) {
        Reader reader(value, where, error, {"mode", "parameter", "threshold"});
        AnimatorConditionDescription condition;
        reader.Choice("mode", condition.mode, kConditionModes);
        reader.String("parameter", condition.parameter, true);
        reader.Number("threshold", condition.threshold);
        conditions.push_back(condition);
    });
    return conditions;
}

std::vector<AnimatorTransitionDescription> ReadTransitions(Reader& owner, const char* name, std::string& error)
{
    std::vector<AnimatorTransitionDescription> transitions;
    owner.Array(name, [&](const Value& value, const std::string& where) {
        Reader reader(value, where, error,
                      {"to", "duration", "offset", "exitTime", "fixedDuration", "interruption", "orderedInterruption",
                       "canTransitionToSelf", "conditions"});
        AnimatorTransitionDescription transition;
        reader.String("to", transition.destination, true);
        reader.Number("duration", transition.duration);
        reader.Number("offset", transition.offset);
        if (reader.Find("exitTime") != nullptr)
        {
            transition.hasExitTime = true;
            reader.Number("exitTime", transition.exitTime);
        }
        reader.Bool("fixedDuration", transition.hasFixedDuration);
        reader.Choice<std::int32_t>("interruption", transition.interruptionSource,
                                    {{"none", kinetra::kInterruptionNone},
                                     {"source", kinetra::kInterruptionSource},
                                     {"destination", kinetra::kInterruptionDestination},
                                     {"sourceThenDestination", kinetra::kInterruptionSourceThenDestination},
                                     {"destinationThenSource", kinetra::kInterruptionDestinationThenSource}});
        reader.Bool("orderedInterruption", transition.orderedInterruption);
        reader.Bool("canTransitionToSelf", transition.canTransitionToSelf);
        transition.conditions = ReadConditions(reader, error);
        transitions.push_back(std::move(transition));
    });
    return transitions;
}

BlendTreeDescription ReadBlendTree(const Value& value, const std::string& where, std::string& error)
{
    Reader reader(value, where, error, {"type", "parameter", "parameterY", "normalized", "children"});
    BlendTreeDescription tree;
    reader.Choice<std::uint32_t>("type", tree.blendType,
                                 {{"1D", kinetra::kBlend1D},
                                  {"simpleDirectional2D", kinetra::kBlendSimpleDirectional2D},
                                  {"freeformDirectional2D", kinetra::kBlendFreeformDirectional2D},
                                  {"freeformCartesian2D", kinetra::kBlendFreeformCartesian2D},
                                  {"direct", kinetra::kBlendDirect}});
    reader.String("parameter", tree.parameter);
    reader.String("parameterY", tree.parameterY);
    reader.Bool("normalized", tree.normalizedBlendValues);
    reader.Array("children", [&](const Value& child, const std::string& at) {
        Reader entry(child, at, error,
                     {"clip", "tree", "threshold", "x", "y", "directParameter", "timeScale", "cycleOffset",
                      "mirror"});
        BlendChildDescription description;
        entry.Integer("clip", description.clip);
        entry.Integer("tree", description.childTree);
        if ((description.clip < 0) == (description.childTree < 0))
            entry.Fail("a child gives either a \"clip\" or a \"tree\"");
        entry.Number("threshold", description.threshold);
        entry.Number("x", description.positionX);
        entry.Number("y", description.positionY);
        entry.String("directParameter", description.directParameter);
        entry.Number("timeScale", description.timeScale);
        entry.Number("cycleOffset", description.cycleOffset);
        entry.Bool("mirror", description.mirror);
        tree.children.push_back(std::move(description));
    });
    return tree;
}

AnimatorStateDescription ReadState(const Value& value, const std::string& where, std::size_t clipCount,
                                   std::string& error)
{
    Reader reader(value, where, error,
                  {"name", "tag", "clip", "blendTrees", "speed", "speedParameter", "cycleOffset", "loop", "mirror",
                   "writeDefaultValues", "footIK", "transitions"});
    AnimatorStateDescription state;
    reader.String("name", state.name, true);
    reader.String("tag", state.tag);
    reader.Integer("clip", state.clip);
    reader.Array("blendTrees", [&](const Value& tree, const std::string& at) {
        state.blendTrees.push_back(ReadBlendTree(tree, at, error));
    });
    if (reader.Ok() && state.clip >= static_cast<std::int32_t>(clipCount))
        reader.Fail("\"clip\" " + std::to_string(state.clip) + " is past the controller's clips");
    if (reader.Ok() && (state.clip < 0) == state.blendTrees.empty())
        reader.Fail("a state gives either a \"clip\" or \"blendTrees\"");
    reader.Number("speed", state.speed);
    reader.String("speedParameter", state.speedParameter);
    reader.Number("cycleOffset", state.cycleOffset);
    reader.Bool("loop", state.loop);
    reader.Bool("mirror", state.mirror);
    reader.Bool("writeDefaultValues", state.writeDefaultValues);
    reader.Bool("footIK", state.ikOnFeet);
    state.transitions = ReadTransitions(reader, "transitions", error);
    return state;
}
} // namespace

bool FillAnimatorController(Object& object, const rapidjson::Value& source, const SourceClipResolver& resolveClip,
                            std::string& error)
{
    auto* controller = dynamic_cast<AnimatorController*>(&object);
    if (controller == nullptr)
    {
        error = "a \"controller\" is given only to an AnimatorController";
        return false;
    }
    AnimatorControllerDescription description;
    Reader reader(source, "\"controller\"", error, {"clips", "parameters", "layers"});
    reader.Array("clips", [&](const Value& value, const std::string& where) {
        if (!value.IsInt64())
        {
            error = where + ": a clip is the path id of an AnimationClip of the source";
            return;
        }
        std::string reason;
        const std::int32_t id = resolveClip(value.GetInt64(), reason);
        if (id == 0)
            error = where + ": " + reason;
        description.clips.push_back(id);
    });
    reader.Array("parameters", [&](const Value& value, const std::string& where) {
        Reader entry(value, where, error, {"name", "type", "default"});
        AnimatorParameterDescription parameter;
        entry.String("name", parameter.name, true);
        entry.Choice<std::uint32_t>("type", parameter.type,
                                    {{"float", kinetra::kFloatValueType},
                                     {"int", kinetra::kIntValueType},
                                     {"bool", kinetra::kBoolValueType},
                                     {"trigger", kinetra::kTriggerValueType}});
        if (const Value* value = entry.Find("default"))
        {
            if (parameter.type == kinetra::kFloatValueType && value->IsNumber())
                parameter.defaultFloat = static_cast<float>(value->GetDouble());
            else if (parameter.type == kinetra::kIntValueType && value->IsInt())
                parameter.defaultInt = value->GetInt();
            else if (parameter.type != kinetra::kFloatValueType && parameter.type != kinetra::kIntValueType &&
                     value->IsBool())
                parameter.defaultBool = value->GetBool();
            else
                entry.Fail("\"default\" does not fit the parameter's type");
        }
        description.parameters.push_back(std::move(parameter));
    });
    reader.Array("layers", [&](const Value& value, const std::string& where) {
        Reader entry(value, where, error,
                     {"name", "states", "anyStateTransitions", "defaultState", "weight", "blending"});
        AnimatorLayerDescription layer;
        entry.String("name", layer.name);
        entry.Array("states", [&](const Value& state, const std::string& at) {
            layer.states.push_back(ReadState(state, at, description.clips.size(), error));
        });
        layer.anyStateTransitions = ReadTransitions(entry, "anyStateTransitions", error);
        entry.String("defaultState", layer.defaultState);
        entry.Number("weight", layer.defaultWeight);
        entry.Choice<std::int32_t>("blending", layer.blendingMode,
                                   {{"override", kinetra::kLayerBlendingOverride},
                                    {"additive", kinetra::kLayerBlendingAdditive}});
        if (entry.Ok() && layer.states.empty())
            entry.Fail("a layer has at least one state");
        description.layers.push_back(std::move(layer));
    });
    if (!error.empty())
        return false;
    if (description.layers.empty())
    {
        error = "\"controller\": \"layers\" must give at least one layer";
        return false;
    }
    ScopedLogCapture log;
    if (!BuildAnimatorController(*controller, description))
    {
        const std::vector<CapturedLogEntry> entries = log.Entries();
        error = "\"controller\": " +
                (entries.empty() ? std::string("the controller could not be compiled") : entries.front().message);
        return false;
    }
    return true;
}

bool CompileAnimatorClip(Object& object, const rapidjson::Value& source, std::string& error)
{
    auto* clip = dynamic_cast<AnimationClip*>(&object);
    if (clip == nullptr)
    {
        error = "an \"animatorClip\" is given only to an AnimationClip";
        return false;
    }
    bool loop = false;
    Reader reader(source, "\"animatorClip\"", error, {"loop"});
    reader.Bool("loop", loop);
    if (!error.empty())
        return false;
    if (clip->IsLegacy())
    {
        error = "\"animatorClip\": the clip is legacy (m_Legacy true); the Animator plays only other clips";
        return false;
    }
    if (!CompileGenericClip(*clip, loop))
    {
        error = "\"animatorClip\": the clip has no position, Euler or scale curves, nor muscle curves, to compile";
        return false;
    }
    return true;
}
