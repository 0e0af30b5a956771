# One libFuzzer program per fuzz/*.cpp: fuzz/fuzz_wav.cpp -> fuzz_wav, seeds in fuzz/corpus/fuzz_wav/.
# Each links the app, game and QA libraries: several readers are game code, the script fuzzer registers the
# autopilot's commands as the game binary does.
file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
set(HM_FUZZ_TARGETS)
foreach(src ${fuzz_srcs})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_link_libraries(${name} PRIVATE hm_app hm_game hm_qa)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  list(APPEND HM_FUZZ_TARGETS ${name})
endforeach()
add_custom_target(fuzz_all DEPENDS ${HM_FUZZ_TARGETS})
