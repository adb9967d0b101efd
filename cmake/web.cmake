# The browser build: Emscripten (run through emcmake) compiles the game to WebAssembly that draws
# with WebGL2, plays sound through Emscripten's OpenAL on Web Audio and reads its assets from a
# preloaded package. scripts/web.sh drives it; docs/web.md tells how the page is made.

# Emscripten's libc++ has its coroutine support only under <experimental/coroutine>; the shim
# folder gives the tasks their C++20 <coroutine>.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# The header-only libraries come from the host's packages, through a folder of links to their own
# include folders: putting the host's /usr/include on the path would pull in its C library headers.
set(TAPWRIGHT_WEB_INCLUDE_DIR ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${TAPWRIGHT_WEB_INCLUDE_DIR})
foreach(header_folder glm nlohmann stb)
  if(NOT EXISTS /usr/include/${header_folder})
    message(FATAL_ERROR "web build: /usr/include/${header_folder} is missing (bash scripts/setup.sh installs it)")
  endif()
  file(CREATE_LINK /usr/include/${header_folder} ${TAPWRIGHT_WEB_INCLUDE_DIR}/${header_folder} SYMBOLIC)
endforeach()

add_library(tapwright_web_system INTERFACE)
target_include_directories(tapwright_web_system SYSTEM INTERFACE
    ${CMAKE_SOURCE_DIR}/cmake/web-shims ${TAPWRIGHT_WEB_INCLUDE_DIR} ${TAPWRIGHT_WEB_INCLUDE_DIR}/stb)
add_library(nlohmann_json::nlohmann_json ALIAS tapwright_web_system)

# The page folder that is served and hosted: the code, its data package, the HTML page, the web
# app manifest with its icons and the service worker, laid out by cmake/web-page.cmake from what
# the link step puts into the code folder.
set(TAPWRIGHT_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(TAPWRIGHT_WEB_CODE_DIR ${CMAKE_BINARY_DIR}/code)

function(tapwright_add_web_page)
  add_executable(tapwright app/web_main.cpp)
  target_link_libraries(tapwright PRIVATE tapwright_game)
  set_target_properties(tapwright PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TAPWRIGHT_WEB_CODE_DIR})
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_property(TARGET tapwright APPEND PROPERTY LINK_DEPENDS ${asset_files})
  target_link_options(tapwright PRIVATE
      -sENVIRONMENT=web
      -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
      -sALLOW_MEMORY_GROWTH=1
      -sINITIAL_MEMORY=33554432
      -lopenal
      -sEXPORTED_RUNTIME_METHODS=UTF8ToString
      "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets")

  # The page is laid out again after every link, and whenever only its own files change.
  file(GLOB page_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
  add_custom_target(tapwright_web_page ALL
      COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web -DCODE=${TAPWRIGHT_WEB_CODE_DIR} -DPAGE=${TAPWRIGHT_WEB_PAGE_DIR}
              -P ${CMAKE_SOURCE_DIR}/cmake/web-page.cmake
      DEPENDS tapwright ${page_sources} ${CMAKE_SOURCE_DIR}/cmake/web-page.cmake
      COMMENT "Page, manifest and service worker into ${TAPWRIGHT_WEB_PAGE_DIR}"
      VERBATIM)
endfunction()
