# The command stream's element rules live in the device library.
target_link_libraries(bench_gfx_command_stream PRIVATE velta_gfxdevice)
