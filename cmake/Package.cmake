# The Debian package: cpack -G DEB in the build folder. Depends comes from
# dpkg-shlibdeps, run over the staged binaries by debian/Depends.cmake.
#
# Packaging and installing take what is built and never build themselves, so
# that a package can be made while the build folder is in use (by the tests).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sonvera)
set(CPACK_PACKAGE_VENDOR "The Sonvera developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "batch audio converter")
set(CPACK_PACKAGE_DESCRIPTION
  "Sonvera converts many audio files in one run. Collect MP3, MP2, MP1, WAV,
WMA, OGG, Musepack, FLAC, Opus, AAC or ALAC in M4A/MP4, WavPack, AIFF and
Monkey's Audio files, or the sound of AVI videos, in a job list; pick one
output format (MP3, WMA, WAV, OGG, MP2, FLAC, Opus, M4A, AIFF or WavPack)
with its encoder settings, an output folder and a naming rule; and convert
every checked file, one per processor core at once, with a progress bar per
row. Tags and cover pictures are carried over and can be edited, and a
source can be played before it is converted. The sonvera-convert command
converts files and folders with the same settings from a terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SONVERA_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Sonvera developers <${SONVERA_SUPPORT_EMAIL}>")
# Not CPack's own dpkg-shlibdeps run: it would add ldconfig scripts (see there).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/Depends.cmake)
# Without the Wayland platform plugin Qt falls back to XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

# The files Debian wants of every package: the copyright in the machine-readable
# format and, for a package made by the program's own developers (a native
# one, versioned without a Debian revision), the changelog as changelog.gz.
# The changelog's newest entry is the package's version.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/sonvera)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/copyright.in ${staged}/copyright @ONLY)
install(FILES ${staged}/copyright DESTINATION ${doc_dir})
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${staged}/changelog @ONLY)
sonvera_gzip(${staged}/changelog ${staged}/changelog.gz)
install(FILES ${staged}/changelog.gz DESTINATION ${doc_dir})
# What lintian reports that is meant so, each with the reason. Its paths are
# those in the package ("usr/lib/sonvera/sonvera").
string(REGEX REPLACE "^/" "" package_root "${CPACK_PACKAGING_INSTALL_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides.in ${staged}/lintian-overrides @ONLY)
install(FILES ${staged}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME sonvera)
include(CPack)
