# nlohmann-json for the cross build: header-only, so Debian's headers serve,
# but only they: the rest of /usr/include belongs to Linux.
if(TARGET nlohmann_json::nlohmann_json)
  return()
endif()
set(staged ${CMAKE_BINARY_DIR}/nlohmann_json_include)
file(MAKE_DIRECTORY ${staged})
file(CREATE_LINK /usr/include/nlohmann ${staged}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${staged})
set(nlohmann_json_VERSION 3)
set(nlohmann_json_FOUND TRUE)
