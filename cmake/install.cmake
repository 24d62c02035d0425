# What `make install PREFIX=...` puts in place: the three modules and the
# format catalogue (formats.json) in <libdir>/calfmt, the public headers
# (calfmt.h, formats.h), calfmt and its man page, a pkg-config file and a
# CMake package, so a host author writes find_package(calfmt).
include(CMakePackageConfigHelpers)
include("${CMAKE_CURRENT_LIST_DIR}/write_if_changed.cmake")

set(CALFMT_INSTALL_MODULEDIR "${CMAKE_INSTALL_LIBDIR}/calfmt")
set(CALFMT_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/calfmt")

install(TARGETS calbasic calstmpw calstmpd LIBRARY DESTINATION "${CALFMT_INSTALL_MODULEDIR}")
install(FILES "${CMAKE_SOURCE_DIR}/include/calfmt/calfmt.h" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/calfmt")
if(CALFMT_FORMATS_HEADER)
  install(FILES "${CALFMT_FORMATS_HEADER}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/calfmt")
  install(FILES "${CALFMT_FORMATS_JSON}" DESTINATION "${CALFMT_INSTALL_MODULEDIR}")
endif()
if(TARGET calfmt-icu)
  install(TARGETS calfmt-icu LIBRARY DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/calfmt")
endif()
if(TARGET calfmt)
  install(TARGETS calfmt RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  # The man page as written, with the version of this build in its title line.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/docs/calfmt.1")
  file(READ "${CMAKE_SOURCE_DIR}/docs/calfmt.1" calfmt_man)
  string(REGEX REPLACE "(\\.TH [^\n]*)\"calfmt [^\"]*\"" "\\1\"calfmt ${PROJECT_VERSION}\"" calfmt_man "${calfmt_man}")
  calfmt_write_if_changed("${CMAKE_BINARY_DIR}/calfmt.1" "${calfmt_man}")
  install(FILES "${CMAKE_BINARY_DIR}/calfmt.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
endif()

# The pkg-config file is written at install time with the prefix of that
# install (cmake --install --prefix, make install PREFIX=...). A host needs
# only the dynamic loader's library; the modules bring their own libm.
list(JOIN CMAKE_DL_LIBS " -l" calfmt_pc_libs)
if(calfmt_pc_libs)
  set(calfmt_pc_libs "-l${calfmt_pc_libs}")
endif()
install(CODE "
  set(CALFMT_PC_TEMPLATE \"${CMAKE_SOURCE_DIR}/cmake/calfmt.pc.in\")
  set(CALFMT_PC_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
  set(CALFMT_PC_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
  set(CALFMT_PC_MODULEDIR \"${CALFMT_INSTALL_MODULEDIR}\")
  set(CALFMT_PC_LIBS \"${calfmt_pc_libs}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
")
install(SCRIPT "${CMAKE_SOURCE_DIR}/cmake/install_pkgconfig.cmake")

configure_package_config_file("${CMAKE_SOURCE_DIR}/cmake/calfmtConfig.cmake.in"
  "${CMAKE_BINARY_DIR}/calfmtConfig.cmake"
  INSTALL_DESTINATION "${CALFMT_INSTALL_CMAKEDIR}"
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR CALFMT_INSTALL_MODULEDIR)
write_basic_package_version_file("${CMAKE_BINARY_DIR}/calfmtConfigVersion.cmake"
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES "${CMAKE_BINARY_DIR}/calfmtConfig.cmake" "${CMAKE_BINARY_DIR}/calfmtConfigVersion.cmake"
  DESTINATION "${CALFMT_INSTALL_CMAKEDIR}")
