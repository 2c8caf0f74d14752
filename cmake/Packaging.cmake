# Where the installed files go, and the Debian package (cpack -G DEB).
#
# Our shared libraries are private to the program: nothing else links
# against them, they carry no version in their names, and Debian keeps such
# libraries out of the public library folders, in a folder of the package's
# own: /usr/lib/<multiarch>/<package> (not below /usr/lib directly, where
# cpack would add ldconfig calls that private libraries do not need). The
# program finds them there through its RPATH, and the app library beside
# the engine library (see engine/embedding/application_library.h).
#
# Two flavours of one package, chosen by the build settings:
# - the demo (the default build): the addresses point at the stand-in
#   services on 127.0.0.1, so the package also ships `vorn-standin` and its
#   demo seed; without them the installed app would have nothing to talk to;
# - production (a build configured with the real VORN_* addresses): the
#   app alone.

set(VORN_PACKAGE_NAME "vorn-uploader" CACHE STRING "Name of the Debian package")
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(VORN_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}/${VORN_PACKAGE_NAME}")
else()
  set(VORN_INSTALL_LIBDIR "lib/${VORN_PACKAGE_NAME}")
endif()
set(VORN_INSTALL_PKGDATADIR "${CMAKE_INSTALL_DATADIR}/${VORN_PACKAGE_NAME}")

if(VORN_API_BASE MATCHES "^http://127\\.0\\.0\\.1:")
  set(VORN_PACKAGE_STANDIN_DEFAULT ON)
else()
  set(VORN_PACKAGE_STANDIN_DEFAULT OFF)
endif()
option(VORN_PACKAGE_STANDIN "Ship the stand-in services with the demo seed (the demo flavour)"
       ${VORN_PACKAGE_STANDIN_DEFAULT})

set(VORN_PACKAGE_MAINTAINER "Vorn <${VORN_CONTACT_EMAIL}>" CACHE STRING
    "Maintainer field of the Debian package")

# The build tree keeps its bin/ + lib/ layout; the installed program also
# looks in the private library folder.
file(RELATIVE_PATH _vorn_bin_to_lib /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${VORN_INSTALL_LIBDIR})
set(CMAKE_INSTALL_RPATH "${CMAKE_INSTALL_RPATH}:$ORIGIN/${_vorn_bin_to_lib}")

# cpack installs what is built and nothing more: installing must never start
# a build (the build tree is shared and built on purpose, see README).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${VORN_PACKAGE_NAME}")
set(CPACK_PACKAGE_VENDOR "Vorn")
set(CPACK_PACKAGE_VERSION "${VORN_VERSION}")
set(CPACK_PACKAGE_CONTACT "${VORN_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(VORN_PACKAGE_SUMMARY "redeem avatar codes and publish avatars to VRChat")
set(VORN_PACKAGE_DESCRIPTION
    "Vorn Uploader delivers VRChat avatars from their creators to their buyers.
Buyers sign in with their VRChat account, redeem a code bought from a
creator and publish the avatar to their own account; the avatar files go
straight from the creator's uploader service to VRChat. Creators keep their
avatar records and codes and prepare the Unity editor for an avatar. Anyone
can browse the public avatars.
vorn:// links open a code's quick upload in the app.")
if(VORN_PACKAGE_STANDIN)
  string(APPEND VORN_PACKAGE_DESCRIPTION "

This is the demo build: it talks to local stand-in services on 127.0.0.1
instead of the real ones. Start them with vorn-standin before the app.")
endif()

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VORN_PACKAGE_SUMMARY}")
# cpack puts the summary in front of this as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${VORN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VORN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "net")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VORN_SITE_BASE}")
# Library dependencies come from dpkg-shlibdeps; HTTPS needs the TLS module
# of GIO, which nothing links against. The secret store is provided by the
# desktop (gnome-keyring or any other Secret Service); update-desktop-database
# (desktop-file-utils) and xdg-open (xdg-utils) make vorn:// links reach us
# outside desktops that read the desktop files themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CPACK_PACKAGING_INSTALL_PREFIX}/${VORN_INSTALL_LIBDIR}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "glib-networking")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, desktop-file-utils, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")

include(CPack)
