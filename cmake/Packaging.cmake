# The program as an office installs it, and the Debian package made from that installation: scripts/package.sh
# packages the release build; the package test packages the build the tests ran on.
#
#   /usr/bin/skue
#   /usr/share/skue/                     the shipped data files, copied into each user's data folder at the first start
#   /usr/share/applications/skue.desktop
#   /usr/share/icons/hicolor/scalable/apps/skue.svg
#   /usr/share/man/man1/skue.1.gz

install(TARGETS skue RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${SKUE_DATA_FILES} DESTINATION ${SKUE_INSTALL_DATA_DIR})
install(FILES packaging/skue.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/skue.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page carries the version and release date of the build; Debian keeps manual pages compressed.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(skue_man "${CMAKE_BINARY_DIR}/packaging/skue.1")
configure_file(packaging/skue.1 "${skue_man}" @ONLY)
add_custom_command(
  OUTPUT "${skue_man}.gz"
  COMMAND ${GZIP_PROGRAM} -9 -n -f -k "${skue_man}"
  DEPENDS "${skue_man}"
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(skue_manpage ALL DEPENDS "${skue_man}.gz")
install(FILES "${skue_man}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skue)
set(CPACK_PACKAGE_VENDOR Gobelinox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skuekontorets program til kaninskuer")
set(CPACK_PACKAGE_DESCRIPTION
    "Skuekontorets program til et kaninskue: skuets opsætning, udstillere og dyr,
katalognumre, dommernes point, ærespræmier og pokaler, udskrifter (også fra
kommandolinjen) og udvekslingen med tilmeldingssystemet og stambogen.
Databaserne ligger lokalt (Firebird, indlejret) eller på en Firebird-server.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Gobelinox <skue@gobelinox.dk>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.gobelinox.dk/")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Named by hand rather than found by dpkg-shlibdeps: the program also needs what it loads at run time. The
# libraries it links (their lowest versions as dpkg-shlibdeps gives them on Debian 12); the embedded database engine
# and its character sets (firebird3.0-server-core), which the client library loads for a local database; the
# certificates the web services are checked against; the toolkit's own texts in Danish; and the fonts the
# printouts are drawn with (Arial, Times New Roman and Courier New are the Liberation fonts, Calibri is Carlito).
# The package test checks the list against the unpacked program.
set(skue_depends
    "libc6 (>= 2.35)"
    "libstdc++6 (>= 11)"
    "libgcc-s1 (>= 3.0)"
    "libqt6core6 (>= 6.4.0)"
    "libqt6gui6 (>= 6.4.0)"
    "libqt6widgets6 (>= 6.4.0)"
    "libqt6printsupport6 (>= 6.4.0)"
    "libqt6keychain1 (>= 0.13.2)"
    "libfbclient2 (>= 3.0.0)"
    "firebird3.0-server-core (>= 3.0.0)"
    "libcurl4 (>= 7.16.2)"
    "libssl3 (>= 3.0.0)"
    "libjemalloc2 (>= 5.0.0)"
    "libcairo2 (>= 1.15.10)"
    "libharfbuzz0b (>= 2.6.0)"
    "libfontconfig1 (>= 2.12.6)"
    "libfreetype6 (>= 2.8)"
    ca-certificates
    qt6-translations-l10n
    fonts-liberation2
    fonts-crosextra-carlito
    fonts-dejavu-core)
list(JOIN skue_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Opening the association's web pages and e-mail addresses from the windows.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
include(CPack)
