# One static library per source folder. Sources are collected from the folder
# (and its subfolders), so adding a class needs no edit of the build files.
# EXCLUDE names files of the folder (relative to it) that belong to another target.
function(amp_add_layer target folder)
  cmake_parse_arguments(LAYER "" "" "DEPENDS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  foreach(excluded IN LISTS LAYER_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${folder}/${excluded})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${LAYER_DEPENDS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${LAYER_DEPENDS})
  endif()
endfunction()

# One GoogleTest executable per test folder, each test case registered with CTest. The files
# under the folder's programs/ are small programs the tests start, built on their own.
function(amp_add_test_folder folder)
  cmake_parse_arguments(TESTS "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/${folder}/programs/")
  if(NOT sources)
    return()
  endif()
  set(target test_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${TESTS_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE
    AMP_SAMPLES_DIR="${AMP_SAMPLES_DIR}"
    AMP_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    AMP_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Suites named "...InputTest" drive the display's one pointer and keyboard,
  # which all tests share under one display: they never run side by side.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    TEST_FILTER "-*InputTest.*"
    PROPERTIES ENVIRONMENT "${AMP_TEST_ENVIRONMENT}")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    TEST_FILTER "*InputTest.*"
    PROPERTIES ENVIRONMENT "${AMP_TEST_ENVIRONMENT}" RESOURCE_LOCK display-input)
endfunction()

# Compiles the PNG images of a folder into a library (see EmbedImages.cmake).
function(amp_embed_images target folder)
  file(GLOB images CONFIGURE_DEPENDS ${folder}/*.png)
  set(output ${CMAKE_BINARY_DIR}/generated/EmbeddedImageData.cpp)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DOUTPUT=${output}
            -P ${CMAKE_SOURCE_DIR}/cmake/EmbedImages.cmake
    DEPENDS ${images} ${CMAKE_SOURCE_DIR}/cmake/EmbedImages.cmake
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
