# `cpack -G DEB` in the build tree: a Debian package of what cmake/install.cmake installs, under
# /usr, its library dependencies read from the binary by dpkg-shlibdeps (dpkg-dev).
set(CPACK_PACKAGE_NAME tollivar)
set(CPACK_PACKAGE_VENDOR "The Tollivar developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Six rooms in a row, close-ups, an inventory bar, items dragged onto their targets, clues and a chain of puzzles that ends with a final code; drawn with Cairo in an SDL2 window.")
set(CPACK_PACKAGE_CONTACT "The Tollivar developers")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, but read: the font the game's text is drawn in; the opener of the pages it links.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
