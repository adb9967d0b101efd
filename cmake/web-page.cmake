cmake_minimum_required(VERSION 3.25)
# Lays the page out beside the code that the link step put into PAGE: the files of SOURCE (the
# web/ folder of the checkout), with the page script and the service worker stamped with this
# build's version, made from the content of every file the page uses, so that any change to the
# game is a new version to the browser.
# Run as: cmake -DSOURCE=<web folder> -DPAGE=<page folder> -P web-page.cmake
set(stamped_files page.js sw.js)
file(GLOB page_files RELATIVE ${SOURCE} ${SOURCE}/*)
list(REMOVE_ITEM page_files ${stamped_files})
foreach(page_file IN LISTS page_files)
  configure_file(${SOURCE}/${page_file} ${PAGE}/${page_file} COPYONLY)
endforeach()

set(built_files tapwright.js tapwright.wasm tapwright.data)
set(fingerprinted ${built_files} ${page_files})
list(TRANSFORM fingerprinted PREPEND ${PAGE}/)
# The stamped files count as they are before the stamp, which holds the version itself.
foreach(stamped_file IN LISTS stamped_files)
  list(APPEND fingerprinted ${SOURCE}/${stamped_file})
endforeach()
set(fingerprints "")
foreach(full_path IN LISTS fingerprinted)
  cmake_path(GET full_path FILENAME file_path)
  if(NOT EXISTS ${full_path})
    message(FATAL_ERROR "web page: ${full_path} is missing")
  endif()
  file(SHA256 ${full_path} fingerprint)
  string(APPEND fingerprints "${file_path} ${fingerprint}\n")
endforeach()
string(SHA256 version "${fingerprints}")
string(SUBSTRING ${version} 0 16 TAPWRIGHT_VERSION)

file(SIZE ${PAGE}/tapwright.wasm TAPWRIGHT_WASM_BYTES)
file(SIZE ${PAGE}/tapwright.data TAPWRIGHT_DATA_BYTES)
set(cached_files ${built_files} ${page_files} ${stamped_files})
list(REMOVE_ITEM cached_files sw.js)
list(SORT cached_files)
set(TAPWRIGHT_CACHED_FILES "")
foreach(cached_file IN LISTS cached_files)
  string(APPEND TAPWRIGHT_CACHED_FILES "  \"./${cached_file}\",\n")
endforeach()
foreach(stamped_file IN LISTS stamped_files)
  configure_file(${SOURCE}/${stamped_file} ${PAGE}/${stamped_file} @ONLY)
endforeach()
