# The canvas lives in the UI library; the GL ES device in the device library; the context comes
# from Platform/GL. The UI shader is the shipped one.
target_link_libraries(bench_canvas_batching PRIVATE velta_ui velta_gfxdevice velta_bench_gl_support)
target_compile_definitions(bench_canvas_batching PRIVATE
                           VELTA_BUILTIN_SOURCES="${PROJECT_SOURCE_DIR}/data/builtin/sources")
