# The page in a real browser (headless chromium through puppeteer-core from node_modules), and
# the same keys on the Linux build in tmux. Return code 77: chromium, node_modules or tmux is
# missing, or the page was left out (no node_modules). The screenshots are kept in browser-out/
# of this tree.
set(browser_out ${CMAKE_CURRENT_BINARY_DIR}/browser-out)
add_test(NAME web.browser
         COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/browser_test.js
                 ${THREADFIND_PAGE_DIR} ${host_dir}/app/threadfind ${PROJECT_SOURCE_DIR}/data
                 ${browser_out})
add_test(NAME web.browser_tmux
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/browser_tmux.py
                 ${NODE_EXECUTABLE} ${THREADFIND_PAGE_DIR} ${host_dir}/app/threadfind
                 ${PROJECT_SOURCE_DIR}/data)
# The page served over http from localhost: installable, and offline once visited.
add_test(NAME web.webapp
         COMMAND ${NODE_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/webapp_test.js
                 ${THREADFIND_PAGE_DIR} ${host_dir}/app/threadfind
                 ${PROJECT_SOURCE_DIR}/data)
set_tests_properties(web.browser web.browser_tmux web.webapp PROPERTIES SKIP_RETURN_CODE 77
                     TIMEOUT 600)
# Without groff the page's folder has no manual text for its link to point at.
if(NOT GROFF_EXECUTABLE)
  set_tests_properties(web.browser PROPERTIES ENVIRONMENT TF_PAGE_NO_MANUAL=1)
endif()
# One browser at a time: each starts its own chromium, and the machine is shared.
set_tests_properties(web.browser web.browser_tmux web.webapp PROPERTIES RESOURCE_LOCK chromium)
