# Generates the OpenGL loader at configure time with Debian's glad 2. The first
# python3 on PATH may be a private interpreter that cannot see Debian's modules,
# so we look for one that can import glad, trying the system one first.
set(_glad_candidates /usr/bin/python3)
find_program(_path_python3 python3)
if(_path_python3)
    list(APPEND _glad_candidates ${_path_python3})
endif()

set(GLAD_PYTHON "")
foreach(_candidate IN LISTS _glad_candidates)
    execute_process(COMMAND ${_candidate} -c "import glad"
                    RESULT_VARIABLE _glad_import OUTPUT_QUIET ERROR_QUIET)
    if(_glad_import EQUAL 0)
        set(GLAD_PYTHON ${_candidate})
        break()
    endif()
endforeach()
if(NOT GLAD_PYTHON)
    message(FATAL_ERROR "No python3 can import glad: install the Debian package python3-glad")
endif()

set(GLAD_DIR ${CMAKE_BINARY_DIR}/glad)
if(NOT EXISTS ${GLAD_DIR}/src/gl.c)
    execute_process(
        COMMAND ${GLAD_PYTHON} -m glad --api gl:core=4.6 --extensions "" --out-path ${GLAD_DIR}
                --reproducible --quiet c
        RESULT_VARIABLE _glad_result ERROR_VARIABLE _glad_error)
    if(NOT _glad_result EQUAL 0)
        message(FATAL_ERROR "glad could not generate the GL loader: ${_glad_error}")
    endif()
endif()

add_library(glad STATIC ${GLAD_DIR}/src/gl.c)
target_include_directories(glad SYSTEM PUBLIC ${GLAD_DIR}/include)
