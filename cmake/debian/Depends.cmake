# Run by cpack once the files are staged (CPACK_PRE_BUILD_SCRIPTS): Depends
# from dpkg-shlibdeps over every ELF file of the package.
#
# CPack's own CPACK_DEBIAN_PACKAGE_SHLIBDEPS does the same, but takes every
# shared object one folder below /usr/lib for a public library and then writes
# a postinst and a postrm that run ldconfig. The component libraries in
# /usr/lib/sonvera are private (found through RUNPATH $ORIGIN), so the
# package has no maintainer scripts at all.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(root "${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB_RECURSE candidates LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
set(elf_files)
foreach(file IN LISTS candidates)
  if(NOT IS_SYMLINK "${root}/${file}")
    file(READ "${root}/${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      list(APPEND elf_files "${file}")
    endif()
  endif()
endforeach()
if(NOT elf_files)
  message(FATAL_ERROR "Depends.cmake: no ELF files under ${root}")
endif()

# dpkg-shlibdeps wants a source package's control file, and the DEBIAN folder
# marks the package root against which it resolves $ORIGIN.
file(WRITE "${root}/debian/control" "")
file(MAKE_DIRECTORY "${root}/DEBIAN")
execute_process(COMMAND dpkg-shlibdeps -O ${elf_files}
  WORKING_DIRECTORY "${root}"
  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${root}/debian" "${root}/DEBIAN")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${errors}")
endif()
string(REGEX REPLACE "^.*shlibs:Depends=" "" CPACK_DEBIAN_PACKAGE_DEPENDS "${output}")
