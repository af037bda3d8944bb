#include "Runtime/Player/QuenixScriptMessageDispatcher.h"

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/ScriptMessageDispatcher.h"
#include "Runtime/Quenix/ScriptMessages.h"
#include "Runtime/Scripting/ScriptingArray.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObject.h"
#include "Runtime/Scripting/ScriptingString.h"

#include <vector>

namespace
{
// Queued native messages: values are kept alive for the delivery that converts them.
class QuenixScriptMessageDispatcher final : public ScriptMessageDispatcher
{
public:
    GameObject* FindGameObject(const char* path) override
    {
        Transform* transform = FindGameObjectByPath(path != nullptr ? path : "");
        return transform != nullptr ? transform->GetGameObject() : nullptr;
    }

    bool SendToScripts(GameObject& gameObject, const char* methodName, ScriptingObject* argument) override
    {
        const bool received = ScriptingSendMessage(gameObject, methodName, argument);
        m_Kept.clear();
        return received;
    }

    ScriptingObject* BoxInt32(std::int32_t value) override
    {
        return Keep(ScriptingBoxValue(GetCorlibTypes().int32, &value));
    }
    ScriptingObject* BoxFloat(float value) override { return Keep(ScriptingBoxValue(GetCorlibTypes().single, &value)); }
    ScriptingObject* NewString(const char* chars, std::uint32_t length) override
    {
        return Keep(ScriptingStringNewLength(chars, static_cast<std::int32_t>(length)));
    }
    ScriptingObject* NewObjectArray(std::int32_t count) override
    {
        return Keep(ScriptingArrayNew(GetCorlibTypes().systemObject, count));
    }
    void SetArrayElement(ScriptingObject& array, std::int32_t index, ScriptingObject* element) override
    {
        ScriptingArraySetReference(&array, index, element);
    }

private:
    ScriptingObject* Keep(ScriptingObjectPtr object)
    {
        m_Kept.push_back(object);
        return object.Get();
    }

    std::vector<ScriptingObjectPtr> m_Kept;
};

} // namespace

void InstallQuenixScriptMessageDispatcher()
{
    static QuenixScriptMessageDispatcher dispatcher;
    SetScriptMessageDispatcher(&dispatcher);
}
