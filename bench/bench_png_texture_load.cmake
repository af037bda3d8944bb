# libpng's own decode is the baseline.
find_package(PNG REQUIRED)
target_link_libraries(bench_png_texture_load PRIVATE PNG::PNG)
