# The skinned renderers live in the meshes library.
target_link_libraries(bench_skinning PRIVATE velta_meshes)
