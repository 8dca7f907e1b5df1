# Helpers shared by the folders' CMakeLists.
include(GoogleTest)

# osd_library(<name> [DEPS ...]): a static library of every .cpp in the calling folder.
function(osd_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(REMOVE_ITEM sources ${ARG_EXCLUDE})
    if(NOT sources)
        # A folder that has no code yet.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# osd_test(<name> [DEPS ...] [SERIAL]): a GoogleTest executable of every .cpp in the calling
# folder, its cases registered with CTest when the tests run (discovery runs through Wine).
function(osd_test name)
    cmake_parse_arguments(ARG "SERIAL" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE OSD_DIST_DIR="${DIST_DIR}" OSD_BUILD_DIR="${CMAKE_BINARY_DIR}")
    set(props "")
    if(ARG_SERIAL)
        set(props RUN_SERIAL TRUE)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                         PROPERTIES TIMEOUT 300 LABELS ${name} ${props})
endfunction()
