#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks need.
# Idempotent: asks apt only for what is missing, and says nothing when all is present.
set -euo pipefail

packages=(
  # Toolchain and test frameworks.
  build-essential cmake ninja-build ccache pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # Engine dependencies.
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev libbox2d-dev liblz4-dev
  liblzma-dev libpolyclipping-dev
  libglu1-mesa-dev   # its tessellator stands in for libtess2, which Debian lacks
  libwebm-dev libvpx-dev libastcenc-dev libtinyexr-dev rapidjson-dev
  libyuv-dev         # the movie kit turns decoded video pictures into BGRA texels
  libstb-dev         # stb_image_resize
  libxxhash-dev
  libxml2-dev        # the class library reads XML documents (the SDK's settings export)
  # Platform layers: GL contexts, window and audio, physics kit, URL loading, digests, sound.
  libegl-dev libgles-dev libgl1-mesa-dri libsdl2-dev libbullet-dev libcurl4-openssl-dev
  libssl-dev libvorbis-dev libogg-dev
  libmpg123-dev      # the sound kit's MPEG decoder (clips and streams of type MPEG)
  libxmp-dev         # the sound kit's tracker-module decoder (IT, MOD, S3M and XM clips)
  fonts-dejavu-core
  libsparsehash-dev  # dense hash maps of the archive and asset-bundle code
  libmimalloc-dev    # the system heap beneath the engine's heaps (builds without sanitizers)
  # Test-only and benchmark-only references.
  libglm-dev libeigen3-dev   # independent maths references for the maths tests
  libtbb-dev                 # task-group baseline in the job-system benchmarks
  # Content-time validation of the sample shaders' GLSL.
  glslang-tools
  # Platform/Metal executes on Vulkan: Mesa's software driver (lavapipe), the loader and
  # headers, and glslang to compile the layer's translated shader text to SPIR-V.
  mesa-vulkan-drivers libvulkan-dev glslang-dev
  vulkan-validationlayers    # the Metal layer's tests run under the validation layers
  # A virtual X server for the player's X11 window test.
  xvfb xauth
  # Fuzzing with clang's libFuzzer.
  clang libfuzzer-14-dev libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
