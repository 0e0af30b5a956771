# Finds the Debian packages; see the platform notes for why Bullet and Recast are found by hand.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(nlohmann_json REQUIRED CONFIG)
find_package(glm REQUIRED CONFIG)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
# The log file (its rotating sink keeps the last runs).
find_package(spdlog REQUIRED CONFIG)

pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
add_library(hm::bullet ALIAS PkgConfig::BULLET)
# Crash reports name the functions of the crashing thread's stack.
pkg_check_modules(LIBDW REQUIRED IMPORTED_TARGET libdw)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
add_library(hm::epoxy ALIAS PkgConfig::EPOXY)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(hm_recast INTERFACE)
target_include_directories(hm_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(hm_recast INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})
add_library(hm::recast ALIAS hm_recast)

if(HM_BUILD_TESTS)
  find_package(GTest REQUIRED CONFIG)
  # Debian's cpp-httplib is a compiled library; its defines must match how it was built.
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  # Its TLS server is built on OpenSSL; the tests make their certificates with it.
  find_package(OpenSSL REQUIRED)
endif()
if(HM_BUILD_BENCH)
  find_package(benchmark REQUIRED CONFIG)
endif()
