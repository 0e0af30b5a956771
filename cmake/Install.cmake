# What `cmake --install` puts under the prefix, and the Debian package `make package` builds from it: the binary,
# its assets, the desktop entry, the icons, the AppStream file and the documents. The binary finds its assets
# relative to its own folder, so an installed copy runs from wherever its prefix is moved.
include(GNUInstallDirs)

set(HM_APP_ID org.housemouse.HouseMouse)
set(HM_RELEASE_DATE 2027-01-03)
set(HM_ICON_SIZES 48 64 128 256 512)

# The icons, drawn offscreen by our own tool with the UI pass.
add_executable(make_icons tools/icons/make_icons.cpp tools/icons/GameIcon.cpp ${HM_PROGRAM_SUPPORT})
target_link_libraries(make_icons PRIVATE hm_render)
set(HM_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(icon_files)
foreach(size ${HM_ICON_SIZES})
  list(APPEND icon_files ${HM_ICON_DIR}/${size}x${size}/apps/${HM_APP_ID}.png)
endforeach()
# A sanitizer build's leak report on the GL driver's allocations would fail the build for nothing of ours.
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:make_icons> ${HM_ICON_DIR} ${HM_APP_ID} ${HM_ICON_SIZES}
  DEPENDS make_icons COMMENT "Drawing the icons" VERBATIM)
add_custom_target(hm_icons ALL DEPENDS ${icon_files})
add_dependencies(housemouse hm_icons)

# From the binary's folder to the installed assets and icons: the same wherever the prefix goes.
file(RELATIVE_PATH hm_bin_to_data /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_DATADIR})
file(RELATIVE_PATH hm_bin_to_lib /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
target_compile_definitions(housemouse PRIVATE HM_APP_ID="${HM_APP_ID}" HM_BUILD_ICON_DIR="${HM_ICON_DIR}"
  HM_BUILD_DIR="$<TARGET_FILE_DIR:housemouse>"
  HM_INSTALLED_ASSET_DIR="${hm_bin_to_data}/housemouse" HM_INSTALLED_ICON_DIR="${hm_bin_to_data}/icons/hicolor"
  HM_INSTALLED_MODULE_DIR="${hm_bin_to_lib}/housemouse")

configure_file(packaging/housemouse.desktop.in ${CMAKE_BINARY_DIR}/packaging/${HM_APP_ID}.desktop @ONLY)
configure_file(packaging/housemouse.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${HM_APP_ID}.metainfo.xml @ONLY)

install(TARGETS housemouse RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window module, in the game's own library folder, found from the binary's folder as the assets are.
install(TARGETS housemouse-window LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/housemouse)
install(DIRECTORY assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/housemouse)
install(DIRECTORY ${HM_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${HM_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${HM_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The tree has no license file yet; the documents that exist go in.
foreach(doc LICENSE COPYING README.md)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${doc})
    install(FILES ${CMAKE_SOURCE_DIR}/${doc} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endforeach()

# `make package`: a .deb whose library dependencies dpkg-shlibdeps reads from the binary and the window module.
# What they load at run time by name (libcurl on the first request, GL and EGL through libepoxy and SDL, the
# DejaVu fonts) is listed by hand.
set(HM_PACKAGE_MAINTAINER "House Mouse developers <housemouse@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME housemouse)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${HM_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D mission game: steer a mouse through a house")
set(CPACK_PACKAGE_DESCRIPTION "A small single-player 3D mission game. You steer a mouse through ten levels in and
around a house, eat, fight a scorpion and a cat, avoid the traps and get home before the time runs out.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, libgl1, libegl1, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
