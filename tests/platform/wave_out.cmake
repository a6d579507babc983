# The wave-out calls on the clocked virtual device, and the SDL device on
# SDL's disk driver.
quibrel_add_test(wave_out_test SOURCES wave_out_test.cpp LIBS platform)
quibrel_add_test(wave_out_sdl_test SOURCES wave_out_sdl_test.cpp LIBS platform_sdl_audio)
