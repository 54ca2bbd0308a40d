# Installs the game the way a Linux system lays out a game, and packs that tree as a .deb.
#
#   P/games/platformer                      the launcher, on the PATH
#   P/bin/platformer                        a link to it, for any prefix but /usr, whose bin/
#                                           is on a user's PATH where games/ seldom is; the
#                                           manual page is found from there too
#   P/lib/games/platformer/game             the binary
#   P/share/games/platformer/               shaders/, art/, terrainFile/terrain.txt and bin/,
#                                           the working directory: a link to the binary and one
#                                           to art/hostiles, so the game's relative paths resolve
#   P/share/applications/ID.desktop, P/share/metainfo/ID.metainfo.xml, P/share/icons/hicolor
#                                           the desktop integration, ID the AppStream id
#   P/share/man/man6/platformer.6.gz        the manual page
#
# Every link and the launcher's way to the working directory are relative, so the tree works
# wherever it is put (a DESTDIR, a moved prefix, an unpacked package). The desktop entry alone
# names the launcher by its full path, the one it is installed to, since a menu does not look
# for it on the user's PATH.
include(GNUInstallDirs)

set(PLATFORMER_NAME platformer)
set(PLATFORMER_VERSION 0.1.0)
set(PLATFORMER_RELEASE_DATE 2026-12-21)
# Who publishes the game, for AppStream: its home page, and an id that is the reverse of a domain
# name the publisher holds. Both default to the domain kept for examples, so the game claims no
# one's name until a packager sets their own.
set(PLATFORMER_PUBLIC_URL "https://platformer.example.org" CACHE STRING
    "The game's home page, where the repository's files are published; the AppStream screenshot lies under it")
set(PLATFORMER_APPSTREAM_ID "org.example.platformer" CACHE STRING
    "The game's AppStream id, a reverse domain name of the publisher's; the metainfo and desktop entry are named after it")
# It names files, so it holds nothing a file name or a desktop id could not.
if(NOT PLATFORMER_APPSTREAM_ID MATCHES "^[A-Za-z][A-Za-z0-9_-]*(\\.[A-Za-z0-9_-]+)+$")
    message(FATAL_ERROR "PLATFORMER_APPSTREAM_ID '${PLATFORMER_APPSTREAM_ID}' is no reverse "
                        "domain name (parts of letters, digits, _ and -, such as org.example.platformer)")
endif()
# The publisher, as AppStream names a developer: the id's domain.
string(REGEX REPLACE "\\.[^.]+$" "" PLATFORMER_DEVELOPER_ID ${PLATFORMER_APPSTREAM_ID})
set(PLATFORMER_DEVELOPER "The platformer developers")

# The binary is not a library, so it keeps out of the multiarch library directory; games keep
# their own files in a games/ directory of their own at each level.
set(gameLauncherDir games)
set(gameLibDir lib/games/${PLATFORMER_NAME})
set(gameDataDir ${CMAKE_INSTALL_DATADIR}/games/${PLATFORMER_NAME})
set(gameWorkDir ${gameDataDir}/bin)
set(gameBinary game)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Paths between install directories, worked out as if both hung from one root.
function(platformer_relative_path out from to)
    file(RELATIVE_PATH path "/${from}" "/${to}")
    set(${out} ${path} PARENT_SCOPE)
endfunction()

# A file compressed into the stage as its name and .gz, with no name or time stamp inside, so
# the same text packs the same bytes every time.
function(platformer_gzip file)
    get_filename_component(name ${file} NAME)
    execute_process(COMMAND gzip -9 --no-name --stdout ${file} OUTPUT_FILE ${stage}/${name}.gz
                    COMMAND_ERROR_IS_FATAL ANY)
endfunction()

set(stage ${CMAKE_BINARY_DIR}/install-stage)
file(MAKE_DIRECTORY ${stage}/links/art)
platformer_relative_path(toBinary ${gameWorkDir} ${gameLibDir}/${gameBinary})
platformer_relative_path(toHostiles ${gameWorkDir}/art ${gameDataDir}/art/hostiles)
file(CREATE_LINK ${toBinary} ${stage}/links/${gameBinary} SYMBOLIC)
file(CREATE_LINK ${toHostiles} ${stage}/links/art/hostiles SYMBOLIC)
file(MAKE_DIRECTORY ${stage}/links/bin)
platformer_relative_path(toLauncher bin ${gameLauncherDir}/${PLATFORMER_NAME})
file(CREATE_LINK ${toLauncher} ${stage}/links/bin/${PLATFORMER_NAME} SYMBOLIC)

platformer_relative_path(LAUNCHER_TO_WORKDIR ${gameLauncherDir} ${gameWorkDir})
set(GAME_LINK ${gameBinary})
configure_file(${CMAKE_SOURCE_DIR}/desktop/launcher.sh.in ${stage}/${PLATFORMER_NAME} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/desktop/platformer.metainfo.xml.in
               ${stage}/${PLATFORMER_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/desktop/platformer.6.in ${stage}/${PLATFORMER_NAME}.6 @ONLY)
platformer_gzip(${stage}/${PLATFORMER_NAME}.6)

install(TARGETS game RUNTIME DESTINATION ${gameLibDir} COMPONENT game)
install(PROGRAMS ${stage}/${PLATFORMER_NAME} DESTINATION ${gameLauncherDir} COMPONENT game)
install(FILES ${stage}/links/${gameBinary} DESTINATION ${gameWorkDir} COMPONENT game)
install(FILES ${stage}/links/art/hostiles DESTINATION ${gameWorkDir}/art COMPONENT game)
# The link in bin/, for every prefix but /usr, where Debian keeps a game's command in /usr/games
# alone. The prefix is sure only at install time (`cmake --install --prefix`).
install(CODE "
    cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE commandPrefix)
    if(NOT commandPrefix MATCHES [[^/usr/?$]])
        file(INSTALL DESTINATION \"\${commandPrefix}/bin\" TYPE FILE
             DIR_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS}
             FILES [[${stage}/links/bin/${PLATFORMER_NAME}]])
    endif()"
    COMPONENT game)
install(FILES shaders/shader.vert shaders/shader.frag DESTINATION ${gameDataDir}/shaders
        COMPONENT game)
foreach(sheet player/playerAnim hostiles/enemyAnim1 terrain/dirt background/CloudsBDayZefrondix)
    get_filename_component(sheetDir ${sheet} DIRECTORY)
    install(FILES art/${sheet}.png DESTINATION ${gameDataDir}/art/${sheetDir} COMPONENT game)
endforeach()
install(FILES terrainFile/terrain.txt DESTINATION ${gameDataDir}/terrainFile COMPONENT game)
install(CODE "
    set(desktopEntryTemplate [[${CMAKE_SOURCE_DIR}/desktop/${PLATFORMER_NAME}.desktop.in]])
    set(desktopEntryStage [[${stage}/desktop-entries]])
    set(desktopEntryName [[${PLATFORMER_APPSTREAM_ID}.desktop]])
    set(desktopEntryLauncher [[${gameLauncherDir}/${PLATFORMER_NAME}]])
    set(desktopEntryDir [[${CMAKE_INSTALL_DATAROOTDIR}/applications]])
    set(desktopEntryDirPermissions ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
    include([[${CMAKE_SOURCE_DIR}/cmake/DesktopEntry.cmake]])"
    COMPONENT game)
install(FILES ${stage}/${PLATFORMER_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT game)
install(DIRECTORY desktop/icons/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons COMPONENT game)
install(FILES ${stage}/${PLATFORMER_NAME}.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT game)

# What Debian asks of every package besides the program, installed only into the package.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/desktop/debian/changelog)
platformer_gzip(${CMAKE_SOURCE_DIR}/desktop/debian/changelog)
install(FILES desktop/debian/copyright ${stage}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PLATFORMER_NAME})
set(CPACK_PACKAGE_VERSION ${PLATFORMER_VERSION})
set(CPACK_PACKAGE_CONTACT "The platformer developers <platformer@platformer.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-view platform game of running and jumping")
# Lines of at most 80 columns, as dpkg shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Walk, run and jump across a level of grass, dirt, stone and wooden platforms"
       "under a sky of drifting clouds, with the camera following you. One full-screen"
       "window, played with the keyboard; it needs OpenGL 3.3.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
# One package holds the game and Debian's documents.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game debian)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
