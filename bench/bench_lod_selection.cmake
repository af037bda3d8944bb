# The LOD groups and their manager live in the meshes library.
target_link_libraries(bench_lod_selection PRIVATE velta_meshes)
