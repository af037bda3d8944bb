# The tick runs the app shell on the bundled sample content.
target_link_libraries(bench_display_link_tick PRIVATE velta_classes)
target_compile_definitions(bench_display_link_tick PRIVATE VELTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
