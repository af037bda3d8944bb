#pragma once

#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/ObjectsFwd.h"

#include <cstdint>

namespace Velta
{
// The base of everything that sits in a game object's component list. It knows its game
// object, forwards naming and messages to it, and receives the game object's notifications of
// transform interest, destruction, deactivation and enabling.
class Component : public EditorExtension
{
public:
    static TypeRecord s_TypeRecord;

    Component(MemLabelIdentifier label, ObjectCreationMode mode);

    void CheckConsistency() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    // The game object's name; without one, the class name.
    const char* GetName() const override;
    void SetName(const char* name) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // The operations a component adds, in their slot order.
    virtual std::uint32_t TransformChangeInterestMask() const { return 0; }
    virtual void ApplyTransformChangeInterest(std::uint32_t mask) { (void)mask; }
    virtual void WillDestroy() {}
    virtual void Deactivate(std::int32_t kind) { (void)kind; }
    virtual bool SupportsEnabled() const { return false; }
    virtual bool GetEnabled() const { return true; }
    // Logs that the class cannot be enabled or disabled and changes nothing.
    virtual void SetEnabled(bool enabled);

    GameObject* GetGameObject() const { return m_GameObject; }
    // Only the game object's list operations set it.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }

    void SendMessageToGameObject(const EngineMessageId& message, MessageData& data);
    // Delivers to this component alone, when its class handles the message.
    void SendMessage(const EngineMessageId& message, MessageData& data);
    void MarkDependencies(GarbageCollectorMarkingState& collector) const;

protected:
    ~Component() override = default;

private:
    template <class TransferFunction>
    void TransferGameObjectReference(TransferFunction& transfer);

    GameObject* m_GameObject;
};
} // namespace Velta
