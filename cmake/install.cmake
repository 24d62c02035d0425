# What `make install PREFIX=...` puts in place: the three modules in
# <libdir>/calfmt, the public header, calfmt and its man page, a pkg-config
# file and a CMake package, so a host author writes find_package(calfmt).
include(CMakePackageConfigHelpers)

set(CALFMT_INSTALL_MODULEDIR "${CMAKE_INSTALL_LIBDIR}/calfmt")
set(CALFMT_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/calfmt")

install(TARGETS calbasic calstmpw calstmpd LIBRARY DESTINATION "${CALFMT_INSTALL_MODULEDIR}")
install(FILES "${CMAKE_SOURCE_DIR}/include/calfmt/calfmt.h" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/calfmt")
if(TARGET calfmt)
  install(TARGETS calfmt RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(TARGETS calfmt-icu LIBRARY DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/calfmt")
  install(FILES "${CMAKE_SOURCE_DIR}/docs/calfmt.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()

# The pkg-config file finds its prefix from where it lies, so the tree can move.
file(RELATIVE_PATH CALFMT_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
configure_file("${CMAKE_SOURCE_DIR}/cmake/calfmt.pc.in" "${CMAKE_BINARY_DIR}/calfmt.pc" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/calfmt.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")

configure_package_config_file("${CMAKE_SOURCE_DIR}/cmake/calfmtConfig.cmake.in"
  "${CMAKE_BINARY_DIR}/calfmtConfig.cmake"
  INSTALL_DESTINATION "${CALFMT_INSTALL_CMAKEDIR}"
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CALFMT_INSTALL_MODULEDIR)
write_basic_package_version_file("${CMAKE_BINARY_DIR}/calfmtConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/calfmtConfig.cmake" "${CMAKE_BINARY_DIR}/calfmtConfigVersion.cmake"
  DESTINATION "${CALFMT_INSTALL_CMAKEDIR}")
