# Settings shared by every target of the project: warnings and Qt defines live on one
# interface target that every library and executable links.
add_library(tomo_common INTERFACE)
target_compile_options(tomo_common INTERFACE -Wall -Wextra -Wpedantic)
# GCC 12 reports buffer overflows inside Qt's string builder at -O2 that cannot happen
# (the builder sizes its buffer first); keep the warning off so optimised builds stay clean.
target_compile_options(tomo_common INTERFACE $<$<CXX_COMPILER_ID:GNU>:-Wno-stringop-overflow>)
target_compile_definitions(tomo_common INTERFACE
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_CONTEXTLESS_CONNECT
    QT_USE_QSTRINGBUILDER
    TOMO_APPLICATION_TITLE="${TOMO_APPLICATION_TITLE}"
    TOMO_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    TOMO_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    TOMO_VERSION_PATCH=${PROJECT_VERSION_PATCH})

# tomo_include_root(<target> <name> <folder>)
# The target's headers are included as "<name>/<header>.h", and only by the targets that link it: its include
# root is a folder of the build that holds nothing but a link named <name> to the folder. A target that includes
# a header of a library it does not link does not build.
function(tomo_include_root target name folder)
    set(root ${PROJECT_BINARY_DIR}/include-roots/${name})
    file(MAKE_DIRECTORY ${root})
    file(REMOVE ${root}/${name})
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()

# tomo_add_library(<name> SOURCES ... [PUBLIC_LIBS ...] [LIBS ...])
# A static library for one subsystem; the target is called tomo_<name>. PUBLIC_LIBS are the libraries its
# headers need (its users get them too); LIBS are used by its sources alone.
function(tomo_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;LIBS" ${ARGN})
    add_library(tomo_${name} STATIC ${ARG_SOURCES})
    target_link_libraries(tomo_${name} PUBLIC tomo_common ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_LIBS})
    tomo_include_root(tomo_${name} ${name} ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# tomo_add_tests(<library> [LIBS ...] [GUI])
# Every tests/*_test.cpp beside the library becomes one QtTest executable and one ctest test.
# Tests run on the offscreen platform so that they need no display.
function(tomo_add_tests library)
    if(NOT BUILD_TESTING)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    foreach(source IN LISTS test_sources)
        get_filename_component(base ${source} NAME_WE)
        set(target ${library}_${base})
        add_executable(${target} ${source})
        target_link_libraries(${target} PRIVATE tomo_${library} Qt6::Test ${ARG_LIBS})
        add_test(NAME ${library}.${base} COMMAND ${target})
        set_tests_properties(${library}.${base} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
            TIMEOUT 300)
    endforeach()
endfunction()
