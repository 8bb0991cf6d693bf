# The page in each browser engine (engines_test.js): Chromium and Firefox (Debian's
# firefox-esr) through puppeteer-core, WebKitGTK through Debian's webkit2gtk-driver under
# xvfb-run, each compared with the Linux build; the phone sizes in Chromium (phones_test.js);
# the layout shift and the time to the menu (steady_test.js, which prints the benchmark
# figures). Return code 77: the engine's package, node_modules or the page is missing.
foreach(engine chromium firefox webkit)
  add_test(NAME web.engine.${engine}
           COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/engines_test.js ${engine}
                   ${THREADFIND_PAGE_DIR} ${host_dir}/app/threadfind ${PROJECT_SOURCE_DIR}/data)
  set_tests_properties(web.engine.${engine} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
                                                       RESOURCE_LOCK ${engine})
endforeach()
add_test(NAME web.phones
         COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/phones_test.js ${THREADFIND_PAGE_DIR}
                 ${host_dir}/app/threadfind ${PROJECT_SOURCE_DIR}/data)
add_test(NAME web.steady
         COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/steady_test.js ${THREADFIND_PAGE_DIR}
                 ${host_dir}/app/threadfind ${PROJECT_SOURCE_DIR}/data)
set_tests_properties(web.phones web.steady PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
                                                      RESOURCE_LOCK chromium)
# The page's updates over http in each engine (updates_test.js): a changed file there by the
# second load, a version ready offered while the page runs and taken up by its control, a
# spoilt deploy never taking over, online or offline.
foreach(engine chromium firefox webkit)
  add_test(NAME web.updates.${engine}
           COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/updates_test.js ${engine}
                   ${THREADFIND_PAGE_DIR} ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR})
  set_tests_properties(web.updates.${engine} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600
                                                        RESOURCE_LOCK ${engine})
endforeach()
