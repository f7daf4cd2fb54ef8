# Run by cpack once it has installed the package's files, before it packs
# them (CPACK_PRE_BUILD_SCRIPTS): adds the libraries that the programs and the
# sound module link, as dpkg-shlibdeps finds them, to the package's Depends.
# CPack's own dpkg-shlibdeps run would also put ldconfig calls into the
# maintainer scripts, for the module in /usr/lib/balkovan, which is no library
# folder; ldconfig runs from dpkg's trigger for the folders that are.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(binaries)
foreach(file IN LISTS files)
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND binaries "${file}")
  endif()
endforeach()
# dpkg-shlibdeps wants a debian/control in its working folder.
set(work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "")
execute_process(COMMAND dpkg-shlibdeps --ignore-missing-info -O ${binaries}
  WORKING_DIRECTORY "${work}" RESULT_VARIABLE status
  OUTPUT_VARIABLE found ERROR_VARIABLE errors OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${work}")
if(NOT status EQUAL 0 OR NOT found MATCHES "^shlibs:Depends=")
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${errors}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" found "${found}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${found}")
