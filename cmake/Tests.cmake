# One test program per folder of tests/ that holds .cpp files: tests/platform/core -> test_platform_core.
# Engine folders link only their own module; game folders link the whole game.
include(GoogleTest)
file(GLOB_RECURSE test_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*.cpp)
# tests/support is the library below, not a test program.
list(FILTER test_srcs EXCLUDE REGEX "/tests/support/")
set(test_dirs)
foreach(f ${test_srcs})
  get_filename_component(d ${f} DIRECTORY)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${d})
  string(REGEX MATCH "^(platform/[^/]+|[^/]+)" top ${rel})
  list(APPEND test_dirs ${top})
endforeach()
list(REMOVE_DUPLICATES test_dirs)

# The test support, by layer: frame stepping, case names and the engine reset need only the core module (the
# engine test programs link it); the game reset sits on top for the game's test programs.
set(support ${CMAKE_SOURCE_DIR}/tests/support)
add_library(hm_test_support_engine STATIC ${support}/FrameStep.cpp ${support}/CaseName.cpp ${support}/EngineReset.cpp)
target_include_directories(hm_test_support_engine PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(hm_test_support_engine PUBLIC hm_core GTest::gtest)
add_library(hm_test_support STATIC ${support}/GameReset.cpp)
target_link_libraries(hm_test_support PUBLIC hm_test_support_engine hm_game hm_app)
target_compile_definitions(hm_test_support PRIVATE HM_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

foreach(top ${test_dirs})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${top}/*.cpp)
  string(REPLACE "/" "_" exe "test_${top}")
  add_executable(${exe} ${srcs} ${HM_PROGRAM_SUPPORT})
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${exe} PRIVATE PkgConfig::HTTPLIB)
  target_compile_definitions(${exe} PRIVATE HM_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}" HM_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(top MATCHES "^platform/(.+)$")
    set(mod hm_${CMAKE_MATCH_1})
    target_link_libraries(${exe} PRIVATE ${mod} hm_test_support_engine GTest::gmock GTest::gtest_main)
    # The app's script and run tests drive the harness's test scenes, which live with the QA tools, and open
    # windows in-process.
    if(top STREQUAL "platform/app")
      target_link_libraries(${exe} PRIVATE hm_qa hm_window_linked)
    endif()
    if(top STREQUAL "platform/window")
      target_link_libraries(${exe} PRIVATE hm_window_linked)
    endif()
    # The HTTP client's tests run a TLS server with a certificate they make; the ad overlay's draw it.
    if(top STREQUAL "platform/services")
      target_link_libraries(${exe} PRIVATE OpenSSL::SSL OpenSSL::Crypto hm_render)
    endif()
  else()
    target_link_libraries(${exe} PRIVATE hm_app hm_game hm_qa hm_window_linked hm_test_support GTest::gmock
                          GTest::gtest_main)
    add_dependencies(${exe} housemouse hm_man_page)
  endif()
  # Parameterised cases keep the names their generators give (Suite.Test/Level3), not a print of the value.
  gtest_discover_tests(${exe} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)
endforeach()

# The trace tools, run on traces the built game writes.
add_test(NAME tools.trace_timeline
         COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/trace_timeline_test.py $<TARGET_FILE:housemouse> ${CMAKE_SOURCE_DIR})
set_tests_properties(tools.trace_timeline PROPERTIES TIMEOUT 300)
# The layer check, on this tree and on copies of it with a back edge planted.
add_test(NAME tools.check_layers COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check_layers_test.py ${CMAKE_SOURCE_DIR})
set_tests_properties(tools.check_layers PROPERTIES TIMEOUT 120)
add_test(NAME tools.drive COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/drive_test.py $<TARGET_FILE:housemouse> ${CMAKE_SOURCE_DIR})
set_tests_properties(tools.drive PROPERTIES TIMEOUT 300)

# The contrast tool, on small pictures it makes: no window, no game.
add_test(NAME tools.contrast COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/contrast_test.py ${CMAKE_SOURCE_DIR})
set_tests_properties(tools.contrast PROPERTIES TIMEOUT 60)

# A headless run maps no SDL, GL, windowing or sound library; a window run loads the window module.
add_test(NAME tools.lazy_window
         COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/lazy_window_test.py $<TARGET_FILE:housemouse> ${CMAKE_SOURCE_DIR})
set_tests_properties(tools.lazy_window PROPERTIES TIMEOUT 120)

# An install into a temporary prefix: the files, Debian's validators on them, and the copy run from a moved prefix.
add_test(NAME tools.install COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/install_test.py ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
set_tests_properties(tools.install PROPERTIES TIMEOUT 120)

# The reference collector: one CTest entry per test method, so each stays short and runs beside the others.
set(collector_test ${CMAKE_SOURCE_DIR}/tests/tools/collector_test.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${collector_test})
file(STRINGS ${collector_test} collector_methods REGEX "^    def test_")
foreach(line ${collector_methods})
  string(REGEX REPLACE "^    def (test_[a-z0-9_]+).*" "\\1" method "${line}")
  add_test(NAME tools.collector.${method}
           COMMAND ${collector_test} $<TARGET_FILE:housemouse> ${CMAKE_SOURCE_DIR} CollectorTest.${method})
  set_tests_properties(tools.collector.${method} PROPERTIES TIMEOUT 120)
endforeach()

# Every fuzz target also runs in the suite, once per file of its seed corpus (which keeps each input a fuzz run
# failed on), through a small main instead of libFuzzer's.
file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*.cpp)
foreach(src ${fuzz_srcs})
  get_filename_component(name ${src} NAME_WE)
  add_executable(replay_${name} ${src} ${CMAKE_SOURCE_DIR}/fuzz/replay/ReplayMain.cpp ${HM_PROGRAM_SUPPORT})
  target_include_directories(replay_${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
  target_link_libraries(replay_${name} PRIVATE hm_app hm_game hm_qa)
  add_test(NAME fuzz_seeds.${name} COMMAND replay_${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
endforeach()
