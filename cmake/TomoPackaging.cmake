# `cpack -G DEB` in the build folder makes tomobrowse_<version>_<arch>.deb from the install rules.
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
