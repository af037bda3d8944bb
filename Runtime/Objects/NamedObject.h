#pragma once

#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Web/ConstantString.h"

// An object with a name ("m_Name"), the base of the asset classes.
class NamedObject : public EditorExtension
{
public:
    static TypeRecord s_TypeRecord;

    NamedObject(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    const char* GetName() const override { return m_Name.c_str(); }
    // A name equal to the current one changes nothing; another becomes a copy in the object's
    // own label.
    void SetName(const char* name) override;

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

protected:
    ~NamedObject() override = default;

private:
    template <class TransferFunction>
    void TransferName(TransferFunction& transfer);

    ConstantString m_Name;
};
