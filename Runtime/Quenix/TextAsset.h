#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Objects/NamedObject.h"

// A named asset that holds a text or bytes ("m_Script") and the path of its source
// ("m_PathName").
class TextAsset : public NamedObject
{
public:
    static TypeRecord s_TypeRecord;

    TextAsset(MemLabelIdentifier label, ObjectCreationMode mode);

    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }

    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    // The three operations text assets add after EmptyHook.
    virtual void SetText(const basic_string& text) { m_Script = text; }
    virtual void SetTextWithPath(const basic_string& text, const char* path)
    {
        (void)path;
        m_Script = text;
    }
    virtual basic_string ScriptClassName() const { return basic_string(); }
    // A second text some derived assets carry beside the stored one; empty here.
    virtual const basic_string& GetExtraText() const;

    const basic_string& GetText() const { return m_Script; }
    const basic_string& GetPathName() const { return m_PathName; }
    void SetPathName(const basic_string& path) { m_PathName = path; }

protected:
    ~TextAsset() override = default;

private:
    template <class TransferFunction>
    void TransferText(TransferFunction& transfer);

    basic_string m_PathName;
    basic_string m_Script;
};
