# `cpack -G DEB` in the build folder makes tomobrowse_<version>~<release>_<arch>.deb from the install rules,
# for example tomobrowse_2.2.0~deb13_amd64.deb: a package depends on the library packages of the release it was
# built on (Debian 13 renamed many of Debian 12's), so its name and version say which release that is.
# The dependencies are worked out by dpkg-shlibdeps from the libraries the installed programs link
# (Qt WebEngine among them once the page view links it); the Qt platform and SVG plugins come with
# the libraries they belong to (libqt6gui6, libqt6svg6).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR "Kiridata")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Search and browse the Rakuten marketplace services")
set(CPACK_PACKAGE_DESCRIPTION
    "Tomobrowse searches Rakuten Ichiba items and rankings, Rakuten Books, Rakuten Auction and
Rakuten Travel hotels and vacancies through the Rakuten Web Service. The package holds the
program (tomobrowse), the command-line tool (tomobrowse-cli) and the local stand-in for the
Web Service (rws-sim).")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The release of the build machine, from os-release: "deb12", "deb13"; another distribution gives its ID and
# version ("ubuntu24.04"). "~" sorts the package before the plain version and a later release after an earlier one.
set(TOMO_OS_RELEASE_FILE /etc/os-release CACHE FILEPATH "The os-release file that names the release packages are built for")
set(tomo_release_suffix "")
if(EXISTS "${TOMO_OS_RELEASE_FILE}")
    file(STRINGS "${TOMO_OS_RELEASE_FILE}" tomo_os_id REGEX "^ID=")
    file(STRINGS "${TOMO_OS_RELEASE_FILE}" tomo_os_version REGEX "^VERSION_ID=")
    string(REGEX REPLACE "^ID=\"?([^\"]*)\"?$" "\\1" tomo_os_id "${tomo_os_id}")
    string(REGEX REPLACE "^VERSION_ID=\"?([^\"]*)\"?$" "\\1" tomo_os_version "${tomo_os_version}")
    string(TOLOWER "${tomo_os_id}" tomo_os_id)
    if(tomo_os_id STREQUAL "debian")
        set(tomo_os_id deb)
    endif()
    string(REGEX REPLACE "[^a-z0-9.+]" "" tomo_release_suffix "${tomo_os_id}${tomo_os_version}")
endif()
if(tomo_release_suffix)
    set(CPACK_DEBIAN_PACKAGE_VERSION "${PROJECT_VERSION}~${tomo_release_suffix}")
endif()
set(CPACK_STRIP_FILES ON)

if(TOMO_PREMIUM)
    set(CPACK_PACKAGE_NAME tomobrowse-premium)
    # Both variants install the same programs.
    set(CPACK_DEBIAN_PACKAGE_CONFLICTS tomobrowse)
else()
    set(CPACK_PACKAGE_NAME tomobrowse)
    set(CPACK_DEBIAN_PACKAGE_CONFLICTS tomobrowse-premium)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kiridata <tomobrowse@tomobrowse.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tomobrowse.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windows are in Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")

include(CPack)
