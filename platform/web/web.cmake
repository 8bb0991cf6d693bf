# How a program that stands on the browser's platform layer is linked: one JavaScript file
# with the WebAssembly inside (a page opened from disk cannot fetch a second file), a factory
# that starts a fresh instance on each call, and the glue that gives it a page's terminal or,
# run by Node as a script, Node's pipes and current directory. The shipped tables are embedded in
# the program's own folder of the instance's file system, where exedir points, as they are
# installed: the standard one in it, the everyday one in its folder everyday/ (pre.js).
set(THREADFIND_WEB_EXEDIR /threadfind/ CACHE INTERNAL "The program's folder in a browser build's file system")
target_compile_definitions(platform PRIVATE THREADFIND_WEB_EXEDIR="${THREADFIND_WEB_EXEDIR}")
set(web_glue ${CMAKE_CURRENT_LIST_DIR})
# A module with glue of its own (threadid's, THREADFIND_OWN_GLUE on its target) takes none of
# this.
set(glue_options
  -sASYNCIFY
  # The page's key wait (console_web.cpp), the one call that gives control back to the browser.
  -sASYNCIFY_IMPORTS=waitbyte
  # The call chain that waits for a key (main, the menu, the kit's prompt, the reader) is short.
  -sASYNCIFY_STACK_SIZE=16384
  -sSINGLE_FILE
  -sMODULARIZE
  -sEXPORT_NAME=createThreadfind
  -sEXIT_RUNTIME
  -sENVIRONMENT=web,worker,node
  -lnodefs.js
  "SHELL:--pre-js ${web_glue}/pre.js"
  "SHELL:--extern-post-js ${web_glue}/run.js"
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/data/BOLTSPEC.DAT@${THREADFIND_WEB_EXEDIR}BOLTSPEC.DAT"
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/data/everyday/BOLTSPEC.DAT@${THREADFIND_WEB_EXEDIR}everyday/BOLTSPEC.DAT")
target_link_options(platform INTERFACE
  "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:THREADFIND_OWN_GLUE>>>:${glue_options}>")
set_property(TARGET platform APPEND PROPERTY INTERFACE_LINK_DEPENDS
             ${web_glue}/pre.js ${web_glue}/run.js ${PROJECT_SOURCE_DIR}/data/BOLTSPEC.DAT
             ${PROJECT_SOURCE_DIR}/data/everyday/BOLTSPEC.DAT)
