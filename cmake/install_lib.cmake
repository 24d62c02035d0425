# libcalfmt in an install: libcalfmt.so.1 (and its development link),
# libcalfmt.a, its header and libcalfmt.pc.
if(TARGET calfmt_shared)
  install(TARGETS calfmt_shared calfmt_static
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}" ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
  install(FILES "${CMAKE_SOURCE_DIR}/include/calfmt/libcalfmt.h" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/calfmt")
  file(RELATIVE_PATH CALFMT_PC_TO_PREFIX "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/libcalfmt.pc.in" "${CMAKE_BINARY_DIR}/libcalfmt.pc" @ONLY)
  install(FILES "${CMAKE_BINARY_DIR}/libcalfmt.pc" DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
endif()
