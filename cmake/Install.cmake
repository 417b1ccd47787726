# The install layout (platform/install/InstallLayout.h) and the Debian packages.
#
#   cmake --install build/release --prefix DIR    the game, its content and both servers
#   cpack --config build/release/CPackConfig.cmake  robot-arena_*.deb, robot-arena-servers_*.deb
#
# The programs find their content and settings from their own folder, so the build folder is
# laid out like a prefix too: build/<preset>/share/robot-arena links to the source tree.
include(GNUInstallDirs)

set(ra_share ${PROJECT_BINARY_DIR}/share/robot-arena)
file(MAKE_DIRECTORY ${ra_share})
foreach(dir content config)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${ra_share}/${dir} SYMBOLIC)
endforeach()
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/server/services/web ${ra_share}/web SYMBOLIC)

# The game: program, content, settings, desktop entry and icon.
install(TARGETS robot-arena RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/robot-arena/content
  COMPONENT game)
install(FILES config/robot-arena.json DESTINATION ${CMAKE_INSTALL_DATADIR}/robot-arena/config
  COMPONENT game)
install(FILES packaging/robot-arena.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
  COMPONENT game)
install(FILES packaging/robot-arena.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps COMPONENT game)

# The servers, with systemd units. The room server's application id and version come from the
# game's settings, installed under a name of their own so both packages can be installed.
install(TARGETS robot-arena-services robot-arena-rooms RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT servers)
install(FILES config/robot-arena.json DESTINATION ${CMAKE_INSTALL_DATADIR}/robot-arena/config
  RENAME rooms.json COMPONENT servers)
# The services' web pages: a style sheet and a script.
install(DIRECTORY server/services/web/ DESTINATION ${CMAKE_INSTALL_DATADIR}/robot-arena/web
  COMPONENT servers)
# The units name the packaged programs (/usr/bin); an install elsewhere adapts them if it wants.
set(RA_UNIT_BINDIR /usr/${CMAKE_INSTALL_BINDIR})
set(RA_UNIT_DATADIR /usr/${CMAKE_INSTALL_DATADIR})
foreach(unit robot-arena-services robot-arena-rooms)
  configure_file(packaging/${unit}.service.in ${PROJECT_BINARY_DIR}/packaging/${unit}.service @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/${unit}.service
    DESTINATION lib/systemd/system COMPONENT servers)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "robot-arena")
set(CPACK_PACKAGE_CONTACT "robot-arena developers <robot-arena@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game servers)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME robot-arena)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The interface font is the system's (platform/ui/UiFont.cpp).
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_COMPONENT_GAME_DESCRIPTION "robot-fighting game
Build a robot from a body, weapons and wheels, draw its arms and fight through a
campaign of 100 levels, or fight a friend online.")
set(CPACK_DEBIAN_SERVERS_PACKAGE_NAME robot-arena-servers)
set(CPACK_DEBIAN_SERVERS_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVERS_DESCRIPTION "robot-arena's online services and room server
robot-arena-services (accounts, friends, pushes, leaderboard and its web pages) and
robot-arena-rooms (online fights), with systemd units that read the database URL and
the ticket key from /etc/robot-arena.")
set(CPACK_DEBIAN_SERVERS_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/packaging/servers/postinst ${PROJECT_SOURCE_DIR}/packaging/servers/prerm)
include(CPack)
