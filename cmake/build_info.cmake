# Writes calfmt_build_info.h: the project version and the build time. The build
# time is SOURCE_DATE_EPOCH when set, else the time of the last commit, so two
# builds of one commit give the same modules. Run at every build; the header
# is rewritten only when its content changes.
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C "${SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_result ERROR_QUIET)
  if(NOT git_result EQUAL 0 OR epoch STREQUAL "")
    set(epoch 0)  # not a checkout and no epoch given: a fixed, reproducible time
  endif()
endif()
if(NOT epoch MATCHES "^-?[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a whole number of seconds, not '${epoch}'")
endif()
set(content "// Generated at build time; do not edit.
#pragma once
#define CALFMT_VERSION \"${VERSION}\"
#define CALFMT_VERSION_MAJOR ${VERSION_MAJOR}
#define CALFMT_VERSION_MINOR ${VERSION_MINOR}
#define CALFMT_BUILD_EPOCH ${epoch}LL
")
include("${CMAKE_CURRENT_LIST_DIR}/write_if_changed.cmake")
calfmt_write_if_changed("${OUTPUT}" "${content}")
