# What `cmake --install` puts where (under CMAKE_INSTALL_PREFIX; the package's is /usr):
#   bin/tollivar                                   the game
#   share/tollivar/content/                        the clip library, its settings and the sounds'
#                                                  recipes (sounds.json); the binary finds it as
#                                                  ../share/tollivar/content beside itself
#   share/tollivar/site/                           the pages the game opens (beside content/)
#   share/applications/APP_ID.desktop              the desktop entry
#   share/icons/hicolor/NxN/apps/tollivar.png      icons drawn from the title art at build time
#   share/metainfo/APP_ID.metainfo.xml             the AppStream description
#   share/doc/tollivar/                            README.md, LICENSE, CHANGELOG.md
include(GNUInstallDirs)

set(TOLLIVAR_APP_ID "com.tollivargames.tollivar")
set(TV_SHARE ${CMAKE_INSTALL_DATADIR}/tollivar)

install(TARGETS tollivar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The library's notes (FORMAT.md and the like) are for its editors, not read by the game.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${TV_SHARE}/content
        PATTERN "*.md" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/site/ DESTINATION ${TV_SHARE}/site)

# The desktop's icons, drawn by the game just built from its own title art.
set(TV_ICONS ${CMAKE_BINARY_DIR}/hicolor)
set(TV_ICON_SIZES 16 24 32 48 64 128 256 512)
set(TV_ICON_FILES)
foreach(n ${TV_ICON_SIZES})
  list(APPEND TV_ICON_FILES ${TV_ICONS}/${n}x${n}/apps/tollivar.png)
endforeach()
file(GLOB_RECURSE TV_CONTENT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.json)
add_custom_command(OUTPUT ${TV_ICON_FILES}
  COMMAND tollivar --desktop-icons ${TV_ICONS} --content ${CMAKE_SOURCE_DIR}/content >/dev/null
  DEPENDS tollivar ${TV_CONTENT_FILES}
  COMMENT "Drawing the desktop's icons from the title art")
add_custom_target(tv_desktop_icons ALL DEPENDS ${TV_ICON_FILES})
install(DIRECTORY ${TV_ICONS}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

configure_file(${CMAKE_SOURCE_DIR}/packaging/tollivar.desktop.in
               ${CMAKE_BINARY_DIR}/packaging/${TOLLIVAR_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/tollivar.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${TOLLIVAR_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TOLLIVAR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TOLLIVAR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
              ${CMAKE_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
