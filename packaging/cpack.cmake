# The Debian package (cpack -G DEB in a build folder): everything cmake
# --install places, under /usr. The libraries it needs are found by
# dpkg-shlibdeps (deb_depends.cmake); the fonts and Qt's translations are data
# no library names.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME balkovan-zev)
set(CPACK_PACKAGE_VENDOR "BALKOVAN ZEV")
set(CPACK_PACKAGE_CONTACT "BALKOVAN ZEV <maintainers@balkovan.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Football league keeper (Turkish user interface)")
# One string: a CMake list of lines would be joined with ";".
set(CPACK_PACKAGE_DESCRIPTION "\
Keeps football leagues: teams with kit colours and strengths, the fixture,
results and predictions, the standings table and weekly match lists, with a
Turkish user interface. balkovan-lig prints the tables from the command line
and forecasts the rest of a season.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-translations-l10n")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_depends.cmake)
set(CPACK_STRIP_FILES ON)
include(CPack)
