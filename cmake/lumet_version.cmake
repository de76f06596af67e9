# Writes the header with lumet's version text, run at every build:
#   cmake -DSOURCE_DIR=... -DVERSION=1.0 -DOUTPUT=lumet_version.h -P lumet_version.cmake
# The text is the project's version, followed by the checkout's description
# (git describe) where the source is a git checkout. The file is replaced only
# when the text changed, so an unchanged checkout rebuilds nothing.
foreach(variable SOURCE_DIR VERSION OUTPUT)
  if(NOT ${variable})
    message(FATAL_ERROR "lumet_version.cmake needs -D${variable}=...")
  endif()
endforeach()

set(text "${VERSION}")
find_program(GIT git)
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND ${GIT} -C "${SOURCE_DIR}" describe --always --dirty --tags
                  OUTPUT_VARIABLE description OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  if(status EQUAL 0 AND description MATCHES "^[A-Za-z0-9._+-]+$")
    string(APPEND text " (${description})")
  endif()
endif()

# A macro only: what the build folder holds defines nothing of its own, so no
# built file names that folder (a sanitizer build names the file of every global).
set(source "// Written at build time by cmake/lumet_version.cmake.\n#define LUMET_VERSION_TEXT \"${text}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL source)
  file(WRITE "${OUTPUT}" "${source}")
endif()
