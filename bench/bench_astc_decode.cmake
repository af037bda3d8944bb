# astcenc's own decompression is the baseline.
find_package(astcenc CONFIG REQUIRED)
target_link_libraries(bench_astc_decode PRIVATE astcenc::astcenc)
