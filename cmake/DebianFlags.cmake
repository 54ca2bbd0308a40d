# Initial cache for the package build: Debian's own compiler and linker flags (optimisation,
# hardening, and build paths mapped out of the binary) from dpkg-buildflags, in place of
# CMake's build-type flags.
#   cmake -C cmake/DebianFlags.cmake -DCMAKE_BUILD_TYPE=None ...
function(debian_flags out)
    set(flags "")
    foreach(kind ${ARGN})
        # Run from the source root, so the file-prefix map turns its paths into relative ones.
        execute_process(COMMAND dpkg-buildflags --get ${kind}
                        WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/..
                        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
                        COMMAND_ERROR_IS_FATAL ANY)
        string(APPEND flags " ${value}")
    endforeach()
    string(STRIP "${flags}" flags)
    set(${out} "${flags}" PARENT_SCOPE)
endfunction()

# The build directory mapped out too (its generated sources, and the directory every compile
# runs in), so two builds of one commit in different directories make the same binary.
set(buildPrefixMap "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
debian_flags(cFlags CPPFLAGS CFLAGS)
debian_flags(cxxFlags CPPFLAGS CXXFLAGS)
string(APPEND cFlags " ${buildPrefixMap}")
string(APPEND cxxFlags " ${buildPrefixMap}")
debian_flags(linkFlags LDFLAGS)
set(CMAKE_C_FLAGS "${cFlags}" CACHE STRING "Debian's C flags")
set(CMAKE_CXX_FLAGS "${cxxFlags}" CACHE STRING "Debian's C++ flags")
set(CMAKE_EXE_LINKER_FLAGS "${linkFlags}" CACHE STRING "Debian's linker flags")
