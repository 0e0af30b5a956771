# Every bench/*.cpp is one Google Benchmark program linking the whole game.
file(GLOB bench_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
foreach(f ${bench_srcs})
  get_filename_component(n ${f} NAME_WE)
  add_executable(bench_${n} ${f})
  target_link_libraries(bench_${n} PRIVATE hm_app hm_game hm_window_linked benchmark::benchmark)
  set_target_properties(bench_${n} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endforeach()
