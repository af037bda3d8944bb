#pragma once

#include "Runtime/Physics3D/Collider.h"

class BoxCollider : public Collider
{
public:
    static TypeRecord s_TypeRecord;
    BoxCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);

protected:
    ~BoxCollider() override = default;
    bool MakeGeometry(const Vector3f& lossyScale, Velta::Kit::KitGeometry& geometry,
                      Vector3f& scaledCenter, Quaternionf& axisRotation) const override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    Vector3f m_Size{1, 1, 1};
    Vector3f m_Center;
};

class SphereCollider : public Collider
{
public:
    static TypeRecord s_TypeRecord;
    SphereCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);

protected:
    ~SphereCollider() override = default;
    bool MakeGeometry(const Vector3f& lossyScale, Velta::Kit::KitGeometry& geometry,
                      Vector3f& scaledCenter, Quaternionf& axisRotation) const override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    float m_Radius = 0.5f;
    Vector3f m_Center;
};

class CapsuleCollider : public Collider
{
public:
    static TypeRecord s_TypeRecord;
    CapsuleCollider(MemLabelIdentifier label, ObjectCreationMode mode) : Collider(label, mode) {}
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void ResetToDefaults() override;
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Height; }
    void SetHeight(float height);
    // 0 the x axis, 1 y, 2 z.
    int GetDirection() const { return m_Direction; }
    void SetDirection(int direction);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);

protected:
    ~CapsuleCollider() override = default;
    bool MakeGeometry(const Vector3f& lossyScale, Velta::Kit::KitGeometry& geometry,
                      Vector3f& scaledCenter, Quaternionf& axisRotation) const override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    float m_Radius = 0.5f;
    float m_Height = 2;
    int m_Direction = 1;
    Vector3f m_Center;
};
