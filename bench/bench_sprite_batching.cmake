# The sprite drawing lives in the mesh library; the GL ES device in the device library; the
# context comes from Platform/GL. The shader is the shipped UI one, whose vertex inputs are the
# sprite layout's.
target_link_libraries(bench_sprite_batching PRIVATE velta_meshes velta_gfxdevice velta_bench_gl_support)
target_compile_definitions(bench_sprite_batching PRIVATE
                           VELTA_BUILTIN_SOURCES="${PROJECT_SOURCE_DIR}/data/builtin/sources")
