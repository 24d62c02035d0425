# calfmt_write_if_changed(PATH CONTENT): writes CONTENT to PATH unless PATH
# already holds it, so what depends on PATH is not rebuilt for nothing.
function(calfmt_write_if_changed path content)
  set(old "")
  if(EXISTS "${path}")
    file(READ "${path}" old)
  endif()
  if(NOT old STREQUAL content)
    file(WRITE "${path}" "${content}")
  endif()
endfunction()
