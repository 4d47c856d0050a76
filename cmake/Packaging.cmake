# Where `cmake --install` puts the game: the program among the games, its manual page, the
# desktop entry with its AppStream description and icons, the licence, and the libretro core
# where RetroArch looks for cores. debian/ makes the .deb packages of it.
include(GNUInstallDirs)
set(ZELTIVOR_INSTALL_GAMESDIR games CACHE PATH "Where the program is installed, under the prefix")
install(TARGETS zeltivor RUNTIME DESTINATION ${ZELTIVOR_INSTALL_GAMESDIR})

# The release that software centres list is the one the manual page is dated by; the Debian
# changelog's newest entry must name it too.
set(metainfo ${PROJECT_SOURCE_DIR}/data/io.github.zeltivor.metainfo.xml)
set(debianChangelog ${PROJECT_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${metainfo} ${debianChangelog})
file(READ ${metainfo} metainfoText)
string(REGEX MATCH "<release version=\"([^\"]*)\" date=\"([^\"]*)\"" newestRelease "${metainfoText}")
set(releaseVersion "${CMAKE_MATCH_1}")
set(releaseDate "${CMAKE_MATCH_2}")
file(STRINGS ${debianChangelog} changelogTop LIMIT_COUNT 1)
string(REGEX MATCH "^zeltivor \\(([^)]*)\\)" changelogRelease "${changelogTop}")
if(NOT releaseVersion STREQUAL PROJECT_VERSION OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest release is ${releaseVersion} in ${metainfo} and "
                      "${CMAKE_MATCH_1} in ${debianChangelog}; the project is ${PROJECT_VERSION}")
endif()

# The licence's holders, read from LICENSE so that the manual page never disagrees with it.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" copyrightLine "${licence}")
set(licenceHolders "${CMAKE_MATCH_1}")
configure_file(${PROJECT_SOURCE_DIR}/data/zeltivor.6.in ${PROJECT_BINARY_DIR}/zeltivor.6 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/zeltivor.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(FILES ${PROJECT_SOURCE_DIR}/data/zeltivor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icons: PNGs at the theme's sizes rendered from the scalable one, and a one-colour outline
# that desktops tint.
find_program(ZELTIVOR_RSVG_CONVERT rsvg-convert REQUIRED)
set(iconFolder ${PROJECT_BINARY_DIR}/icons)
set(iconSizes 16 22 24 32 48 64 128 256 512)
set(iconFiles "")
foreach(size IN LISTS iconSizes)
  list(APPEND iconFiles ${iconFolder}/${size}x${size}/apps/zeltivor.png)
endforeach()
add_custom_command(
  OUTPUT ${iconFiles}
  COMMAND ${PROJECT_SOURCE_DIR}/data/make-icons.sh hicolor ${iconFolder} ${iconSizes}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/make-icons.sh ${PROJECT_SOURCE_DIR}/data/icons/zeltivor.svg
  COMMENT "Rendering the icons")
add_custom_target(zeltivor_icons ALL DEPENDS ${iconFiles})
set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(DIRECTORY ${iconFolder}/ DESTINATION ${hicolor})
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/zeltivor.svg DESTINATION ${hicolor}/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/zeltivor-symbolic.svg
        DESTINATION ${hicolor}/symbolic/apps)

# Debian's RetroArch finds cores in LIBDIR/libretro and their descriptions in
# DATADIR/libretro/info.
if(TARGET zeltivor_libretro)
  install(TARGETS zeltivor_libretro LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/libretro)
  install(FILES ${PROJECT_SOURCE_DIR}/src/platform/libretro/zeltivor_libretro.info
          DESTINATION ${CMAKE_INSTALL_DATADIR}/libretro/info)
endif()
