#pragma once

#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Meshes/Compression/PackedBitVectorSerializeTraits.h"

// "m_Path" (align), "m_Times", "m_Values", "m_Slopes", "m_PreInfinity", "m_PostInfinity".
template <class TransferFunction>
void CompressedAnimationCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Path, "m_Path");
    transfer.Transfer(m_Times, "m_Times");
    transfer.Transfer(m_Values, "m_Values");
    transfer.Transfer(m_Slopes, "m_Slopes");
    transfer.Transfer(m_PreInfinity, "m_PreInfinity");
    transfer.Transfer(m_PostInfinity, "m_PostInfinity");
}
