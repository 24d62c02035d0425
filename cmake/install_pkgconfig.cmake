# Run by `cmake --install`: writes calfmt.pc with the paths of this install,
# whatever --prefix says, normalised (no "..", no "//"). A directory inside
# the prefix is written as ${prefix}/..., so pkg-config --define-prefix can
# still move the tree. Set before it (install.cmake): CALFMT_PC_TEMPLATE,
# CALFMT_PC_INCLUDEDIR, CALFMT_PC_LIBDIR, CALFMT_PC_MODULEDIR, CALFMT_PC_LIBS,
# PROJECT_VERSION.
function(calfmt_pc_clean out path)
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE "(.)/+$" "\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

calfmt_pc_clean(pc_prefix "${CMAKE_INSTALL_PREFIX}")
if(pc_prefix STREQUAL "/")
  set(pc_prefix "")
endif()

# A GNUInstallDirs directory: relative ones lie in the prefix.
function(calfmt_pc_dir out dir)
  if(IS_ABSOLUTE "${dir}")
    calfmt_pc_clean(dir "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    calfmt_pc_clean(dir "${dir}")
    set(${out} "\${prefix}/${dir}" PARENT_SCOPE)
    set(${out}_full "${pc_prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

calfmt_pc_dir(pc_includedir "${CALFMT_PC_INCLUDEDIR}")
calfmt_pc_dir(pc_libdir "${CALFMT_PC_LIBDIR}")
calfmt_pc_dir(pc_moduledir "${CALFMT_PC_MODULEDIR}")
set(pc_formats "\${moduledir}/formats.json")
set(pc_libs "${CALFMT_PC_LIBS}")

if(IS_ABSOLUTE "${CALFMT_PC_LIBDIR}")
  calfmt_pc_clean(pc_target "${CALFMT_PC_LIBDIR}/pkgconfig/calfmt.pc")
else()
  calfmt_pc_clean(pc_target "${pc_prefix}/${CALFMT_PC_LIBDIR}/pkgconfig/calfmt.pc")
endif()
set(pc_file "$ENV{DESTDIR}${pc_target}")
message(STATUS "Installing: ${pc_file}")
configure_file("${CALFMT_PC_TEMPLATE}" "${pc_file}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${pc_target}")
