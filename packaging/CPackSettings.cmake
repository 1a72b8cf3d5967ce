# Settings of the Debian package (cpack -G DEB). The top level includes this file right before
# include(CPack), so the settings are seen where CPack reads them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skalmo)
set(CPACK_PACKAGE_VENDOR "Skalmo developers")
# The project has no mail domain of its own: the address of its account at its forge, where
# its AppStream id (io.github.skalmo) points too, is one that does not pretend to be more.
set(CPACK_PACKAGE_CONTACT "Skalmo developers <skalmo@users.noreply.github.com>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop clock showing the NCDXF beacon on the air on each band")
# Wrapped by hand: the Debian control file keeps the lines as given.
set(CPACK_PACKAGE_DESCRIPTION "Skalmo shows, second by second, which station of the NCDXF/IARU beacon
network transmits on each of the five beacon bands from 20 m to 10 m: one
analog dial with the 18 beacons around it and one coloured hand per band.
.
skalmo-hear runs the clock's beacon detector over a recording of a
receiver's audio and lists, slot by slot, which beacon was heard and how
well.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies from dpkg-shlibdeps. Added by hand: the face that stands in for Courier,
# and Qt's platform plugins, which the Qt libraries only recommend (qt6-wayland for Wayland;
# libxcb-cursor0, without which Qt 6.5 and later do not load the X11 plugin).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-qpa-plugins, qt6-wayland, libxcb-cursor0")
# rigctld and rotctld, which a radio or rotator is reached through, and libpulse, which the
# program loads only to listen to a receiver: the clock runs without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libhamlib-utils, libpulse0")

# Windows: the portable archive (cpack -G ZIP), the program and its licence in one folder.
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME skalmo-${PROJECT_VERSION}-win64)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
    set(CPACK_PACKAGING_INSTALL_PREFIX "")  # no usr/ inside the archive
endif()

# Cross-built (scripts/arm64.sh): the package is for the target, not for the machine that builds it.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
