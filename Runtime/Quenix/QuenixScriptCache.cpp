#include "Runtime/Quenix/QuenixScriptCache.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/TypeRecord.h"
#include "Runtime/Quenix/ScriptCacheRegistry.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ManagedInvocation.h"
#include "Runtime/Scripting/ScriptingClass.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingMethod.h"
#include "Runtime/Scripting/ScriptingTypeObject.h"

#include <array>
#include <map>
#include <mutex>
#include <string>

namespace
{
constexpr const char* kCacheLogFile = "Runtime/Quenix/QuenixScriptCache";
constexpr std::uint32_t kRefusalLogMode = 2052;
constexpr std::uint32_t kWarningLogMode = 512;

const ScriptingMethod* ValidateOnRenderImage(const ScriptingMethod*, const ScriptingClass*, std::int32_t);
const ScriptingMethod* ValidateOnSerializeNetworkView(const ScriptingMethod*, const ScriptingClass*,
                                                      std::int32_t);
const ScriptingMethod* ValidateOnNetworkInstantiate(const ScriptingMethod*, const ScriptingClass*,
                                                    std::int32_t);
const ScriptingMethod* ValidateOnAudioFilterRead(const ScriptingMethod*, const ScriptingClass*,
                                                 std::int32_t);

enum class SlotRule : std::uint8_t
{
    kPlain,         // no parameters, not a coroutine
    kPlainStart,    // no parameters; emptied silently when it returns an enumerator
    kCoroutineStart // no parameters; may return an enumerator
};

struct SlotDescription
{
    const char* name;
    SlotRule rule;
    ScriptMethodValidator validator;
};

std::array<SlotDescription, kFixedSlotCount>& Slots()
{
    static std::array<SlotDescription, kFixedSlotCount> slots = {{
        {"Update", SlotRule::kPlain, nullptr},
        {"LateUpdate", SlotRule::kPlain, nullptr},
        {"FixedUpdate", SlotRule::kPlain, nullptr},
        {"Awake", SlotRule::kPlain, nullptr},
        {"__internalAwake", SlotRule::kPlain, nullptr},
        {"Start", SlotRule::kPlainStart, nullptr},
        {"Main", SlotRule::kPlainStart, nullptr},
        {"OnRenderObject", SlotRule::kPlain, nullptr},
        {"OnEnable", SlotRule::kPlain, nullptr},
        {"OnDisable", SlotRule::kPlain, nullptr},
        {"OnDisableINTERNAL", SlotRule::kPlain, nullptr},
        {"Start", SlotRule::kCoroutineStart, nullptr},
        {"Main", SlotRule::kCoroutineStart, nullptr},
        {"OnRenderImage", SlotRule::kPlain, &ValidateOnRenderImage},
        {"OnDrawGizmos", SlotRule::kPlain, nullptr},
        {"OnGUI", SlotRule::kPlain, nullptr},
        {"OnValidate", SlotRule::kPlain, nullptr},
        {"OnSerializeNetworkView", SlotRule::kPlain, &ValidateOnSerializeNetworkView},
        {"OnNetworkInstantiate", SlotRule::kPlain, &ValidateOnNetworkInstantiate},
        {"OnDestroy", SlotRule::kPlain, nullptr},
        {"OnAudioFilterRead", SlotRule::kPlain, &ValidateOnAudioFilterRead},
        {"OnDidApplyAnimationProperties", SlotRule::kPlain, nullptr},
        {nullptr, SlotRule::kPlain, nullptr},
        {nullptr, SlotRule::kPlain, nullptr},
        {nullptr, SlotRule::kPlain, nullptr},
        {nullptr, SlotRule::kPlain, nullptr},
        {nullptr, SlotRule::kPlain, nullptr},
        {nullptr, SlotRule::kPlain, nullptr},
        {nullptr, SlotRule::kPlain, nullptr},
    }};
    return slots;
}

std::int32_t ManagerInstanceId()
{
    const QuenixManager* manager = GetQuenixManagerInstance();
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

void LogRefusal(const basic_string& text, std::int32_t ownerInstanceId)
{
    EmitLogEntry(text.c_str(), 0, kCacheLogFile, __LINE__, kRefusalLogMode, ownerInstanceId,
                 ManagerInstanceId(), nullptr);
}

const ScriptingMethod* ValidateOnRenderImage(const ScriptingMethod* method, const ScriptingClass* scriptClass,
                                             std::int32_t owner)
{
    const ScriptingClass* texture = GetCoreScriptingClasses().renderTexture;
    const ScriptingClass* expected[] = {texture, texture};
    return QuenixScriptCache::CheckParameterTypes(method, scriptClass, expected, 2, owner);
}

const ScriptingMethod* ValidateOnSerializeNetworkView(const ScriptingMethod* method,
                                                      const ScriptingClass* scriptClass, std::int32_t owner)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const ScriptingClass* expected[] = {core.bitStream, core.networkMessageInfo};
    const std::int32_t count = ScriptingMethodParamCount(method) == 1 ? 1 : 2;
    return QuenixScriptCache::CheckParameterTypes(method, scriptClass, expected, count, owner);
}

const ScriptingMethod* ValidateOnNetworkInstantiate(const ScriptingMethod* method,
                                                    const ScriptingClass* scriptClass, std::int32_t owner)
{
    const ScriptingClass* expected[] = {GetCoreScriptingClasses().networkMessageInfo};
    return QuenixScriptCache::CheckParameterTypes(method, scriptClass, expected, 1, owner);
}

const ScriptingMethod* ValidateOnAudioFilterRead(const ScriptingMethod* method, const ScriptingClass* scriptClass,
                                                 std::int32_t owner)
{
    const CorlibTypes& corlib = GetCorlibTypes();
    const ScriptingClass* expected[] = {ScriptingClassArrayOf(corlib.single), corlib.int32};
    return QuenixScriptCache::CheckParameterTypes(method, scriptClass, expected, 2, owner);
}

std::int32_t ScriptTypeOf(const ScriptingClass* scriptClass)
{
    if (scriptClass == nullptr)
        return kScriptTypeMissing;
    if (ScriptingClassIsAbstract(scriptClass))
        return kScriptTypeAbstract;
    if (ScriptingClassIsGeneric(scriptClass))
        return kScriptTypeGeneric;
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    if (core.quenixBehaviour != nullptr && ScriptingClassIsSubclassOf(scriptClass, core.quenixBehaviour))
        return kScriptTypeBehaviour;
    if (core.scriptableObject != nullptr && ScriptingClassIsSubclassOf(scriptClass, core.scriptableObject))
        return kScriptTypeScriptableObject;
    return kScriptTypeNotDerived;
}

using MethodsByName = std::map<std::string, const ScriptingMethod*>;

// Instance methods of the class chain up to the engine's Object class; for each name the most
// derived class's method wins.
MethodsByName CandidateMethods(const ScriptingClass* scriptClass)
{
    std::vector<const ScriptingMethod*> chain;
    const ScriptingClass* stop = GetCoreScriptingClasses().object;
    for (const ScriptingClass* c = scriptClass; c != nullptr; c = ScriptingClassParent(c))
    {
        const std::uint32_t count = ScriptingClassMethodCount(c);
        for (std::uint32_t i = 0; i < count; ++i)
            chain.push_back(ScriptingClassMethodAt(c, i));
        if (c == stop)
            break;
    }
    MethodsByName byName;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (ScriptingMethodIsInstance(*it))
            byName[ScriptingMethodName(*it)] = *it;
    return byName;
}

const ScriptingMethod* CheckFixedSlot(const SlotDescription& slot, const ScriptingMethod* method,
                                      const ScriptingClass* scriptClass, std::int32_t owner)
{
    if (slot.validator != nullptr)
        return slot.validator(method, scriptClass, owner);
    const char* className = ScriptingClassName(scriptClass);
    if (ScriptingMethodParamCount(method) > 0)
    {
        LogRefusal(FormatString("Script error (%s): %s() can not take parameters.", className, slot.name), owner);
        return nullptr;
    }
    if (!ScriptMethodReturnsEnumerator(method))
        return method;
    if (slot.rule == SlotRule::kCoroutineStart)
        return method;
    if (slot.rule == SlotRule::kPlainStart)
        return nullptr;
    LogRefusal(FormatString("Script error (%s): %s() can not be a coroutine.", className, slot.name), owner);
    return nullptr;
}

// The nearest engine class of a script class: the first class up its chain that the class-to-
// type map knows.
const TypeRecord* NearestNativeType(const ScriptingClass* scriptClass)
{
    for (const ScriptingClass* c = scriptClass; c != nullptr; c = ScriptingClassParent(c))
        if (const TypeRecord* type = FindNativeTypeForScriptClass(c))
            return type;
    return nullptr;
}

bool MessageParameterAccepted(const EngineMessageId& message, const ScriptingClass* parameter)
{
    const char* scriptName = message.GetScriptParameterTypeName();
    if (scriptName != nullptr && scriptName[0] != '\0')
    {
        const ScriptingImage* engine = GetScriptingEngineImage();
        if (engine != nullptr && parameter == ScriptingClassFromName(engine, "VeltaEngine", scriptName))
            return true;
    }
    if (parameter == GetCoreScriptingClasses().object)
        return true;
    const TypeRecord* type = message.GetParameterType();
    if (type == nullptr)
        return false;
    if (type == &MessageParameterTypes::QuenixObject)
        return true;
    if (IsMessageParameterPseudoType(type))
    {
        const QuenixManager* manager = GetQuenixManagerInstance();
        return manager != nullptr && manager->FindNativeTypeInClassTypeMap(parameter) == type;
    }
    const TypeRecord* nearest = NearestNativeType(parameter);
    return nearest != nullptr && type->IsDerivedFrom(*nearest);
}

const ScriptingMethod* CheckMessageMethod(const EngineMessageId& message, const ScriptingMethod* method,
                                          const ScriptingClass* scriptClass, std::int32_t owner)
{
    const char* name = message.GetName();
    if (std::string(name) == "OnLevelWasLoaded")
        EmitLogEntry(FormatString("%s was found on %s\n%s", name, ScriptingClassName(scriptClass),
                                  "This message has been deprecated and will be removed in a later version of "
                                  "Velta.\nAdd a delegate to SceneManager.sceneLoaded instead to get "
                                  "notifications after scene loading has completed")
                         .c_str(),
                     0, "", __LINE__, kWarningLogMode, owner, 0, nullptr);
    const int count = ScriptingMethodParamCount(method);
    if (count == 0)
        return method;
    const basic_string head = basic_string("Script error: ") + name + "\n";
    const char* tail = "The message will be ignored.";
    if (count >= 2)
    {
        LogRefusal(head + "The message must have 0 or 1 parameters.\n" + tail, owner);
        return nullptr;
    }
    const char* scriptName = message.GetScriptParameterTypeName();
    const bool hasScriptName = scriptName != nullptr && scriptName[0] != '\0';
    if (!hasScriptName && message.GetParameterType() == nullptr)
    {
        LogRefusal(head + "The message may not have any parameters.\n" + tail, owner);
        return nullptr;
    }
    if (MessageParameterAccepted(message, ScriptingMethodParameterType(method, 0)))
        return method;
    const char* typeName = message.GetParameterType() != nullptr ? message.GetParameterType()->className
                           : hasScriptName                       ? scriptName
                                                                 : "";
    LogRefusal(head + "This message parameter has to be of type: " + typeName + "\n" + tail, owner);
    return nullptr;
}

void FillMethodTable(QuenixScriptCache& cache, std::int32_t owner)
{
    const MethodsByName byName = CandidateMethods(cache.scriptClass);
    const auto& slots = Slots();
    for (std::int32_t i = 0; i < kFixedSlotCount; ++i)
    {
        if (slots[i].name == nullptr)
            continue;
        auto found = byName.find(slots[i].name);
        if (found != byName.end())
            cache.methods[i].method = CheckFixedSlot(slots[i], found->second, cache.scriptClass, owner);
    }
    const EngineMessageList& messages = GetMessageList();
    for (std::size_t i = 0; i < messages.size(); ++i)
    {
        const EngineMessageId* message = GetMessage(static_cast<std::int32_t>(i));
        if (message == nullptr || !message->HasOption(kMessageScriptsMayReceive))
            continue;
        auto found = byName.find(message->GetName());
        if (found != byName.end())
            cache.methods[kFirstMessageSlot + i].method =
                CheckMessageMethod(*message, found->second, cache.scriptClass, owner);
    }
}

std::int32_t DefaultExecutionOrder(const ScriptingClass* scriptClass)
{
    const ScriptingMethod* method = GetCoreScriptingClasses().attributeHelperEngineGetDefaultExecutionOrderFor;
    if (method == nullptr)
        return 0;
    ManagedInvocation invocation = ManagedInvocation::ForMethod(method);
    ScriptingObjectPtr type = ScriptingTypeObjectOf(scriptClass);
    invocation.AddObject(type.Get());
    ScriptingObjectPtr exception;
    return invocation.InvokeReturningInt(&exception);
}

struct ListenerList
{
    std::mutex mutex;
    std::vector<ScriptCacheListener> listeners;
};

ListenerList& Listeners()
{
    static ListenerList list;
    return list;
}

constexpr std::size_t kMaxListeners = 8;
} // namespace

QuenixScriptCache* QuenixScriptCache::Build(const ScriptingClass* scriptClass, const Object* owner,
                                            std::int32_t executionOrder)
{
    auto* cache = new QuenixScriptCache();
    cache->scriptClass = scriptClass;
    cache->key = KeyOf(scriptClass);
    cache->executionOrder = executionOrder;
    cache->scriptType = ScriptTypeOf(scriptClass);
    if (!IsUsableScriptType(cache->scriptType))
        return cache;
    const std::int32_t ownerId = owner != nullptr ? owner->GetInstanceID() : 0;
    cache->methods.resize(kFirstMessageSlot + GetMessageList().size());
    FillMethodTable(*cache, ownerId);
    if (cache->executionOrder == 0)
        cache->executionOrder = DefaultExecutionOrder(scriptClass);
    std::vector<ScriptCacheListener> listeners;
    {
        ListenerList& list = Listeners();
        std::lock_guard<std::mutex> lock(list.mutex);
        listeners = list.listeners;
    }
    for (ScriptCacheListener listener : listeners)
        listener(*cache);
    return cache;
}

QuenixScriptCache* QuenixScriptCache::GetOrBuild(const ScriptingClass* scriptClass, const Object* owner,
                                                 std::int32_t executionOrder)
{
    if (QuenixScriptCache* found = FindScriptCache(KeyOf(scriptClass)))
    {
        if (executionOrder != 0)
            found->executionOrder = executionOrder;
        return found;
    }
    return Build(scriptClass, owner, executionOrder);
}

QuenixScriptCache* QuenixScriptCache::AcquireFor(const ScriptingClass* scriptClass, const Object* owner,
                                                 std::int32_t executionOrder)
{
    // A registered cache gets the caller's reference; a new one already carries it.
    QuenixScriptCache* found = FindScriptCache(KeyOf(scriptClass));
    if (found != nullptr)
    {
        if (executionOrder != 0)
            found->executionOrder = executionOrder;
        found->referenceCount.fetch_add(1, std::memory_order_seq_cst);
        return found;
    }
    QuenixScriptCache* built = Build(scriptClass, owner, executionOrder);
    AddScriptCache(built);
    return built;
}

void QuenixScriptCache::Release(QuenixScriptCache* cache)
{
    if (cache == nullptr)
        return;
    const std::int32_t left = cache->referenceCount.fetch_sub(1, std::memory_order_seq_cst) - 1;
    if (left >= 1)
        ReleaseScriptCache(cache);
    else if (left == 0)
        delete cache;
}

const ScriptingMethod* QuenixScriptCache::CheckParameterTypes(const ScriptingMethod* method,
                                                              const ScriptingClass* scriptClass,
                                                              const ScriptingClass* const* expected,
                                                              std::int32_t expectedCount,
                                                              std::int32_t ownerInstanceId)
{
    if (expectedCount == 0)
        return method;
    const char* className = ScriptingClassName(scriptClass);
    const char* methodName = ScriptingMethodName(method);
    if (ScriptingMethodParamCount(method) != expectedCount)
    {
        LogRefusal(FormatString("Script error (%s): %s.\n", className, methodName) +
                       FormatString("%sThe function must have exactly %i parameters.\n%s", "", expectedCount,
                                    "The function will be ignored."),
                   ownerInstanceId);
        return nullptr;
    }
    const ScriptingClass* object = GetCoreScriptingClasses().object;
    for (std::int32_t i = 0; i < expectedCount; ++i)
    {
        const ScriptingClass* parameter = ScriptingMethodParameterType(method, static_cast<std::uint32_t>(i));
        if (parameter != nullptr && (parameter == object || ScriptingClassIsSubclassOf(expected[i], parameter)))
            continue;
        basic_string text = FormatString("Script error(%s): %s.\n", className, methodName);
        text += "The function parameters have to be of type: ";
        for (std::int32_t k = 0; k < expectedCount; ++k)
        {
            if (k > 0)
                text += " and ";
            text += ScriptingClassName(expected[k]);
        }
        text += ".\nThe function will be ignored.";
        LogRefusal(text, ownerInstanceId);
        return nullptr;
    }
    return method;
}

bool IsMessageParameterPseudoType(const TypeRecord* type)
{
    // The pseudo types are registered without a base class and stand for no object.
    return type != nullptr && type->base == nullptr && type != &Object::s_TypeRecord;
}

bool ScriptMethodReturnsEnumerator(const ScriptingMethod* method)
{
    // Script coroutines return the runtime's enumerator class, which implements IEnumerator.
    const ScriptingClass* enumerator = GetCorlibTypes().iEnumerator;
    const ScriptingClass* returned = ScriptingMethodReturnType(method);
    return enumerator != nullptr && returned != nullptr &&
           (returned == enumerator || ScriptingClassIsSubclassOf(returned, enumerator));
}

void RegisterScriptMethod(std::int32_t slot, ScriptMethodValidator validator, const char* name)
{
    if (slot < kSlotOnStateEnter || slot > kSlotOnStateMachineExit)
        return;
    Slots()[slot] = {name, SlotRule::kPlain, validator};
}

basic_string ScriptTypeErrorMessage(std::int32_t scriptType, const char* fullClassName)
{
    const char* name = fullClassName != nullptr && fullClassName[0] != '\0' ? fullClassName : "Unknown";
    switch (scriptType)
    {
    case kScriptTypeNotInitialized:
        return FormatString("The class named '%s' is not yet initialized!", name);
    case kScriptTypeNotDerived:
        return FormatString("The class named '%s' is not derived from QuenixBehaviour or ScriptableObject!", name);
    case kScriptTypeClassNotFound:
        return FormatString("The class named '%s' does not exist!", name);
    case kScriptTypeAbstract:
        return FormatString("The class named '%s' is abstract. The script class can't be abstract!", name);
    case kScriptTypeInterface:
        return FormatString("The class named '%s' is an interface. The script can't be an interface!", name);
    case kScriptTypeGeneric:
        return FormatString("The class named '%s' is generic. Generic QuenixBehaviours are not supported!", name);
    case kScriptTypeMissing:
        return "The referenced script on this Behaviour is missing!";
    default:
        return basic_string();
    }
}

bool RegisterScriptCacheListener(ScriptCacheListener listener)
{
    ListenerList& list = Listeners();
    std::lock_guard<std::mutex> lock(list.mutex);
    if (list.listeners.size() >= kMaxListeners)
        return false;
    list.listeners.push_back(listener);
    return true;
}

void UnregisterScriptCacheListener(ScriptCacheListener listener)
{
    ListenerList& list = Listeners();
    std::lock_guard<std::mutex> lock(list.mutex);
    std::erase(list.listeners, listener);
}
