cmake_minimum_required(VERSION 3.25)
# Lays the page out in PAGE from the files of SOURCE (the web/ folder of the checkout) and the
# code that the link step put into CODE (tapwright.js, .wasm, .data), so that a version is never
# a mix of files, however a host takes them in:
# - the code, its data, the page script and the style sheet get their content's hash in their
#   names (tapwright.<hash>.wasm ...): a name is only ever one content, so files of two versions
#   can lie side by side and an upload adds them before anything names them;
# - index.html names the page script and style sheet of its version, and the page script the
#   code and data of its version;
# - sw.js lists every file of its version with the SHA-256 of its content: the service worker
#   takes a new version only once every one of them is served in full, and keeps the whole old
#   one until then.
# The files whose names the world knows (index.html, sw.js, the manifest and its icons) keep
# their names. PAGE is emptied first: it holds one version, exactly what is to be hosted.
# Run as: cmake -DSOURCE=<web folder> -DCODE=<link output folder> -DPAGE=<page folder> -P web-page.cmake

set(code_files tapwright.js tapwright.wasm tapwright.data)
set(stamped_files index.html page.js sw.js)
file(GLOB plain_files RELATIVE ${SOURCE} ${SOURCE}/*)
list(REMOVE_ITEM plain_files ${stamped_files})

file(REMOVE_RECURSE ${PAGE})
file(MAKE_DIRECTORY ${PAGE})

# The version: one hash of everything that makes the page, as it is before any stamp (the stamps
# hold the version itself).
set(fingerprints "")
foreach(full_path IN LISTS code_files stamped_files plain_files)
  if(full_path IN_LIST code_files)
    set(full_path ${CODE}/${full_path})
  else()
    set(full_path ${SOURCE}/${full_path})
  endif()
  if(NOT EXISTS ${full_path})
    message(FATAL_ERROR "web page: ${full_path} is missing")
  endif()
  cmake_path(GET full_path FILENAME file_name)
  file(SHA256 ${full_path} fingerprint)
  string(APPEND fingerprints "${file_name} ${fingerprint}\n")
endforeach()
string(SHA256 version "${fingerprints}")
string(SUBSTRING ${version} 0 16 TAPWRIGHT_VERSION)

# Copies `source` into the page under its name with the first 16 hex digits of its content's
# SHA-256 before the extension; the new name goes into `out_name`.
function(copy_with_hash source out_name)
  cmake_path(GET source STEM LAST_ONLY stem)
  cmake_path(GET source EXTENSION LAST_ONLY extension)
  file(SHA256 ${source} digest)
  string(SUBSTRING ${digest} 0 16 short)
  set(name ${stem}.${short}${extension})
  configure_file(${source} ${PAGE}/${name} COPYONLY)
  set(${out_name} ${name} PARENT_SCOPE)
endfunction()

copy_with_hash(${CODE}/tapwright.js TAPWRIGHT_JS_FILE)
copy_with_hash(${CODE}/tapwright.wasm TAPWRIGHT_WASM_FILE)
copy_with_hash(${CODE}/tapwright.data TAPWRIGHT_DATA_FILE)
file(SIZE ${CODE}/tapwright.wasm TAPWRIGHT_WASM_BYTES)
file(SIZE ${CODE}/tapwright.data TAPWRIGHT_DATA_BYTES)
copy_with_hash(${SOURCE}/page.css TAPWRIGHT_CSS_FILE)
list(REMOVE_ITEM plain_files page.css)
foreach(plain_file IN LISTS plain_files)
  configure_file(${SOURCE}/${plain_file} ${PAGE}/${plain_file} COPYONLY)
endforeach()

# The page script names the code; it is stamped into the build folder first, then hashed.
set(stamping ${PAGE}/../page-stamping)
file(MAKE_DIRECTORY ${stamping})
configure_file(${SOURCE}/page.js ${stamping}/page.js @ONLY)
copy_with_hash(${stamping}/page.js TAPWRIGHT_PAGE_JS_FILE)
configure_file(${SOURCE}/index.html ${PAGE}/index.html @ONLY)

# What the service worker keeps: the page ("./", which is index.html) and what it uses. The two
# larger icons are the manifest's, which a browser takes when it installs the app: the page
# never shows them.
set(cached_files index.html ${TAPWRIGHT_PAGE_JS_FILE} ${TAPWRIGHT_CSS_FILE} ${TAPWRIGHT_JS_FILE} ${TAPWRIGHT_WASM_FILE}
    ${TAPWRIGHT_DATA_FILE} page-check.js manifest.webmanifest icon.svg icon-192.png)
set(TAPWRIGHT_CACHED_FILES "")
foreach(cached_file IN LISTS cached_files)
  if(NOT EXISTS ${PAGE}/${cached_file})
    message(FATAL_ERROR "web page: the service worker would keep ${cached_file}, which the page does not have")
  endif()
  file(SHA256 ${PAGE}/${cached_file} digest)
  set(url ./${cached_file})
  if(cached_file STREQUAL "index.html")
    set(url ./)
  endif()
  string(APPEND TAPWRIGHT_CACHED_FILES "  { url: \"${url}\", sha256: \"${digest}\" },\n")
endforeach()
configure_file(${SOURCE}/sw.js ${PAGE}/sw.js @ONLY)
