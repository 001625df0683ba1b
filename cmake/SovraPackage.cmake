# The Debian package: `cpack -G DEB` in the build tree packs whatever the install rules install,
# under /usr (the binary in /usr/bin finds its configuration in /usr/share/sovra).
if(NOT PROJECT_IS_TOP_LEVEL)
  return()
endif()

set(SOVRA_PACKAGE_MAINTAINER "sovra developers <sovra@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sovra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR sovra)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "translate Shift JIS C++ sources with Japanese names into ASCII C++")
# The extended description, in lines as Debian's control files keep them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "sovra reads C++ sources (.JCP) and headers (.JHP) in Shift JIS whose types and\n"
       "variables are named in Japanese, each declared with the ASCII name a compiler\n"
       "will see, and writes plain C++ (.CPP, .HPP). The package holds the program, its\n"
       "configuration, the manual page and a CMake package with sovra_translate().")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SOVRA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cmake, g++")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
# The dependencies are read off the binaries where Debian's tools for it are there (dpkg-dev,
# file); otherwise the C library alone, which a binary with the C++ runtime linked in needs.
find_program(SOVRA_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(SOVRA_FILE file)
if(SOVRA_DPKG_SHLIBDEPS AND SOVRA_FILE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS libc6)
endif()

include(CPack)
