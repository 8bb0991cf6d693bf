# The page's Identify view: in each browser engine against the build machine's threadid of the
# same sources (identify_engines_test.js, on the drivers of engines_test.js), and at the phone
# sizes in Chromium with its benchmark of a key to the list drawn (identify_phones_test.js,
# which prints the figures). Return code 77: the engine's package, node_modules or the page is
# missing.
foreach(engine chromium firefox webkit)
  add_test(NAME web.identify.${engine}
           COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/identify_engines_test.js ${engine}
                   ${THREADFIND_PAGE_DIR} ${host_dir}/threadid/bin/threadid)
  set_tests_properties(web.identify.${engine} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
                                                         RESOURCE_LOCK ${engine})
endforeach()
add_test(NAME web.identify.phones
         COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/identify_phones_test.js
                 ${THREADFIND_PAGE_DIR})
set_tests_properties(web.identify.phones PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
                                                    RESOURCE_LOCK chromium)
