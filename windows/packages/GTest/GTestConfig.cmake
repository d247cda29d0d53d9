# GoogleTest for the cross build, compiled from Debian's source package
# (googletest): the prebuilt libraries of libgtest-dev are Linux ones.
if(TARGET GTest::gtest)
  return()
endif()
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)


set(GTest_FOUND TRUE)
