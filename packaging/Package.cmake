# The Debian package, built by `cpack -G DEB` (see scripts/package). Shared
# libraries come in through dpkg-shlibdeps; what is loaded at run time (Qt's
# platform plugins, the fonts, the multimedia runtime) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TX_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tessaro and Morvex developers")
set(CPACK_PACKAGE_CONTACT "Tessaro and Morvex developers <developers@tessaro.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "map editor and lobby client for a trading game")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessaro edits the maps of a trading game: towns, productions, terrain and\n"
    "the game's own map files. Morvex is a lobby where players chat and start\n"
    "games together, with a lobby server that runs as a system service.\n"
    "Both come with demo data, so they run without the game's own files.")
list(JOIN CPACK_PACKAGE_DESCRIPTION "" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tessaro.invalid/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, libqt6multimedia6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine")
# The lobby server's configuration is the administrator's once installed.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
