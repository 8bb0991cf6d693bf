# Writes the page's service worker (cmake -P): the template IN with the files of the page's
# folder DIR that it keeps (NAMES, comma-separated) and the SHA-256 of each, and a cache name
# from the digest of them all, to OUT. Any change to any file of the page makes a new worker
# with a cache of its own; the worker keeps a file only if it arrives whole (its digest).
# Run by the build (web/CMakeLists.txt) and by the page's tests, which change a file of a copy
# of the folder as a deploy would.
string(REPLACE "," ";" names "${NAMES}")
set(files)
set(all)
foreach(name IN LISTS names)
  file(SHA256 ${DIR}/${name} sum)
  list(APPEND files "[\"${name}\", \"${sum}\"]")
  string(APPEND all "${name} ${sum}\n")
endforeach()
string(SHA256 digest "${all}")
string(SUBSTRING ${digest} 0 16 PAGE_DIGEST)
list(JOIN files ", " PAGE_FILES)
configure_file(${IN} ${OUT} @ONLY)
