#pragma once

#include "Runtime/Core/Memory/MemLabelFwd.h"

// A memory label: what an allocation is for, and through that which allocator serves it.
// Values 0 to 131 are the built-in labels; larger values are custom labels.

inline constexpr MemLabelIdentifier kMemTempLabels = 0;
inline constexpr MemLabelIdentifier kMemTempAlloc = 1;
inline constexpr MemLabelIdentifier kMemTempJobAlloc = 2;
inline constexpr MemLabelIdentifier kMemTempOverflow = 3;
inline constexpr MemLabelIdentifier kMemRegularLabels = 4;
inline constexpr MemLabelIdentifier kMemDefault = 5;
inline constexpr MemLabelIdentifier kMemPermanent = 6;
inline constexpr MemLabelIdentifier kMemLog = 7;
inline constexpr MemLabelIdentifier kMemNewDelete = 8;
inline constexpr MemLabelIdentifier kMemMallocFree = 9;
inline constexpr MemLabelIdentifier kMemThread = 10;
inline constexpr MemLabelIdentifier kMemPVS = 11;
inline constexpr MemLabelIdentifier kMemManager = 12;
inline constexpr MemLabelIdentifier kMemDynamicGeometry = 13;
inline constexpr MemLabelIdentifier kMemVertexData = 14;
inline constexpr MemLabelIdentifier kMemImmediateGeometry = 15;
inline constexpr MemLabelIdentifier kMemGeometry = 16;
inline constexpr MemLabelIdentifier kMemBatchedGeometry = 17;
inline constexpr MemLabelIdentifier kMemParticles = 18;
inline constexpr MemLabelIdentifier kMemTexture = 19;
inline constexpr MemLabelIdentifier kMemShader = 20;
inline constexpr MemLabelIdentifier kMemMaterial = 21;
inline constexpr MemLabelIdentifier kMemTextureCache = 22;
inline constexpr MemLabelIdentifier kMemGfxDevice = 23;
inline constexpr MemLabelIdentifier kMemGfxThread = 24;
inline constexpr MemLabelIdentifier kMemAnimation = 25;
inline constexpr MemLabelIdentifier kMemAudio = 26;
inline constexpr MemLabelIdentifier kMemAudioData = 27;
inline constexpr MemLabelIdentifier kMemAudioProcessing = 28;
inline constexpr MemLabelIdentifier kMemAudioTemp = 29;
inline constexpr MemLabelIdentifier kMemFMOD = 30;
inline constexpr MemLabelIdentifier kMemFMODStream = 31;
inline constexpr MemLabelIdentifier kMemFMODSample = 32;
inline constexpr MemLabelIdentifier kMemFMODExtraDSP = 33;
inline constexpr MemLabelIdentifier kMemFont = 34;
inline constexpr MemLabelIdentifier kMemPhysics = 35;
inline constexpr MemLabelIdentifier kMemPhysics2D = 36;
inline constexpr MemLabelIdentifier kMemSerialization = 37;
inline constexpr MemLabelIdentifier kMemInput = 38;
inline constexpr MemLabelIdentifier kMemIO = 39;
inline constexpr MemLabelIdentifier kMemIO2 = 40;
inline constexpr MemLabelIdentifier kMemThreadStack = 41;
inline constexpr MemLabelIdentifier kMemJobScheduler = 42;
inline constexpr MemLabelIdentifier kMemTextAsset = 43;
inline constexpr MemLabelIdentifier kMemGarbageCollector = 44;
inline constexpr MemLabelIdentifier kMemGLib = 45;
inline constexpr MemLabelIdentifier kMemGLibImage = 46;
inline constexpr MemLabelIdentifier kMemQuenix = 47;
inline constexpr MemLabelIdentifier kMemQuenixCode = 48;
inline constexpr MemLabelIdentifier kMemScriptingNativeRuntime = 49;
inline constexpr MemLabelIdentifier kMemBaseObject = 50;
inline constexpr MemLabelIdentifier kMemResource = 51;
inline constexpr MemLabelIdentifier kMemRenderer = 52;
inline constexpr MemLabelIdentifier kMemTransform = 53;
inline constexpr MemLabelIdentifier kMemFile = 54;
inline constexpr MemLabelIdentifier kMemNetwork = 55;
inline constexpr MemLabelIdentifier kMemWebCam = 56;
inline constexpr MemLabelIdentifier kMemProfiler = 57;
inline constexpr MemLabelIdentifier kMemMemoryProfiler = 58;
inline constexpr MemLabelIdentifier kMemMemoryProfilerString = 59;
inline constexpr MemLabelIdentifier kMemCulling = 60;
inline constexpr MemLabelIdentifier kMemSkinning = 61;
inline constexpr MemLabelIdentifier kMemTerrain = 62;
inline constexpr MemLabelIdentifier kMemTerrainPhysics = 63;
inline constexpr MemLabelIdentifier kMemShadow = 64;
inline constexpr MemLabelIdentifier kMemSTL = 65;
inline constexpr MemLabelIdentifier kMemString = 66;
inline constexpr MemLabelIdentifier kMemStaticString = 67;
inline constexpr MemLabelIdentifier kMemDynamicArray = 68;
inline constexpr MemLabelIdentifier kMemUTF16String = 69;
inline constexpr MemLabelIdentifier kMemUtility = 70;
inline constexpr MemLabelIdentifier kMemCurl = 71;
inline constexpr MemLabelIdentifier kMemPoolAlloc = 72;
inline constexpr MemLabelIdentifier kMemAI = 73;
inline constexpr MemLabelIdentifier kMemAssetServerCache = 74;
inline constexpr MemLabelIdentifier kMemTypeTree = 75;
inline constexpr MemLabelIdentifier kMemScriptManager = 76;
inline constexpr MemLabelIdentifier kMemSubstance = 77;
inline constexpr MemLabelIdentifier kMemSprites = 78;
inline constexpr MemLabelIdentifier kMemGI = 79;
inline constexpr MemLabelIdentifier kMemVelnet = 80;
inline constexpr MemLabelIdentifier kMemClusterRenderer = 81;
inline constexpr MemLabelIdentifier kMemClusterInput = 82;
inline constexpr MemLabelIdentifier kMemDirector = 83;
inline constexpr MemLabelIdentifier kMemGPUMemory = 84;
inline constexpr MemLabelIdentifier kMemCloudService = 85;
inline constexpr MemLabelIdentifier kMemWebRequest = 86;
inline constexpr MemLabelIdentifier kMemVR = 87;
inline constexpr MemLabelIdentifier kMemSceneManager = 88;
inline constexpr MemLabelIdentifier kMemVideo = 89;
inline constexpr MemLabelIdentifier kMemLazyScriptCache = 90;
inline constexpr MemLabelIdentifier kMemSpeech = 91;
inline constexpr MemLabelIdentifier kMemSceneLoad = 92;
inline constexpr MemLabelIdentifier kMemManagedAttributeManager = 93;
inline constexpr MemLabelIdentifier kMemNativeArray = 94;
inline constexpr MemLabelIdentifier kMemCamera = 95;
inline constexpr MemLabelIdentifier kMemTest = 96;
inline constexpr MemLabelIdentifier kMemEditorGui = 97;
inline constexpr MemLabelIdentifier kMemEditorUtility = 98;
inline constexpr MemLabelIdentifier kMemVersionControl = 99;
inline constexpr MemLabelIdentifier kMemUndoBuffer = 100;
inline constexpr MemLabelIdentifier kMemUndo = 101;
inline constexpr MemLabelIdentifier kMemAssetDatabase = 102;
inline constexpr MemLabelIdentifier kMemAssetUsage = 103;
inline constexpr MemLabelIdentifier kMemStreamingManager = 104;
inline constexpr MemLabelIdentifier kMemPreviewImage = 105;
inline constexpr MemLabelIdentifier kMemAssetImporter = 106;
inline constexpr MemLabelIdentifier kMemRestService = 107;
inline constexpr MemLabelIdentifier kMemFBXImporter = 108;
inline constexpr MemLabelIdentifier kMemEditorGi = 109;
inline constexpr MemLabelIdentifier kMemYaml = 110;
inline constexpr MemLabelIdentifier kMemCADImporter = 112;
inline constexpr MemLabelIdentifier kMemVeltaConnect = 113;
inline constexpr MemLabelIdentifier kMemWebViewCallback = 114;
inline constexpr MemLabelIdentifier kMemPSP2GXMBuffers = 116;
inline constexpr MemLabelIdentifier kMemPSP2GXMVertexData = 117;
inline constexpr MemLabelIdentifier kMemPS4ShaderUcode = 118;
inline constexpr MemLabelIdentifier kMemWinRTTLS = 119;
inline constexpr MemLabelIdentifier kMemXboxOneGpuOnionMemory = 120;
inline constexpr MemLabelIdentifier kMemXboxOneGpuGarlicMemory = 121;
inline constexpr MemLabelIdentifier kMemWiiUMP4 = 122;
inline constexpr MemLabelIdentifier kMemCafeOSDynLoad = 123;
inline constexpr MemLabelIdentifier kMemInvalidAlloc = 124;
inline constexpr MemLabelIdentifier kMemSketchUp = 125;
inline constexpr MemLabelIdentifier kMemSpatialMapping = 126;
inline constexpr MemLabelIdentifier kMemGestureRecognition = 127;
inline constexpr MemLabelIdentifier kMemHolographicPersistence = 128;
inline constexpr MemLabelIdentifier kMemHolographicSharing = 129;
inline constexpr MemLabelIdentifier kMemHolographicAnchors = 130;
inline constexpr MemLabelIdentifier kMemAssetReference = 131;

// 111 and 115 are reserved and have no constant.
inline constexpr MemLabelIdentifier kMemBuiltinLabelCount = 132;
inline constexpr MemLabelIdentifier kMemFirstCustomLabel = kMemBuiltinLabelCount;
inline constexpr int kMemCustomLabelCount = 512;

inline constexpr bool IsTemporaryMemLabel(MemLabelIdentifier label)
{
    return label >= kMemTempLabels && label <= kMemTempOverflow;
}

inline constexpr bool IsBuiltinMemLabel(MemLabelIdentifier label)
{
    return label >= 0 && label < kMemBuiltinLabelCount;
}

// The label's name as reports print it: "Custom" for every label above the built-in ones.
const char* GetMemLabelName(MemLabelIdentifier label);
