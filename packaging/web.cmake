# The installable web app (browser build): the page with a web app
# manifest, the program's icon from 48 to 512 px, as SVG and maskable,
# screenshots, and a service worker that keeps it for use offline, as a
# folder for any static web server, Tobrel-<version>-web, and the same as a
# zip, in name order with fixed times.
set(_scripts ${CMAKE_CURRENT_SOURCE_DIR}/scripts)
set(_python ${TOBREL_PYTHON3} -B)
set(_web_app_name Tobrel-${PROJECT_VERSION}-web)
set(_web_app ${CMAKE_BINARY_DIR}/${_web_app_name})
set(_web_app_zip ${CMAKE_BINARY_DIR}/${_web_app_name}.zip)
set(_web_icons ${CMAKE_CURRENT_BINARY_DIR}/web-icons)
set(_web_dir ${PROJECT_SOURCE_DIR}/providers/web)
# extract_icons.py writes every size the icon group holds (16, 32) as well.
set(_web_icon_sizes 16 32 48 64 96 128 192 256 384 512)
# The manifest's screenshots are the page in Chromium's headless mode. A build
# with tests, which has a Chromium (Debian: chromium), looks for it; one
# without takes them only with the browser given, so that what it makes never
# depends on whether a browser happens to be installed. Empty or OFF: none.
if(TOBREL_TESTS)
  find_program(TOBREL_WEB_SCREENSHOT_CHROMIUM chromium
    DOC "Takes the web app's screenshots (Debian: chromium); empty: none")
endif()
set(_web_screenshots)
if(TOBREL_WEB_SCREENSHOT_CHROMIUM)
  set(_web_screenshots ${TOBREL_WEB_SCREENSHOT_CHROMIUM})
endif()
add_custom_command(
  OUTPUT ${_web_app}/index.html ${_web_app_zip}
  COMMAND ${_python} ${_scripts}/extract_icons.py
          ${TOBREL_RES_FILE} 128 tobrel ${_web_icons} ${_web_icon_sizes} scalable
  COMMAND ${_python} ${_web_dir}/make_web_app.py $<TARGET_FILE:tobrel> ${_web_icons}
          ${_web_app} ${_web_app_zip} ${CPACK_PACKAGE_DESCRIPTION_SUMMARY} ${_web_screenshots}
  COMMAND ${_python} ${_scripts}/normalize_zip.py ${_web_app_zip} "${TOBREL_SOURCE_DATE_EPOCH}"
  DEPENDS tobrel $<TARGET_FILE:tobrel> ${TOBREL_RES_FILE} tobrel_res
          ${_scripts}/extract_icons.py ${_scripts}/win32res.py ${_scripts}/normalize_zip.py
          ${_web_dir}/make_web_app.py ${_web_dir}/page_policy.py
          ${_web_dir}/web_app/service_worker.js ${_web_dir}/web_app/register_service_worker.js
  COMMENT "Making the installable web app ${_web_app_name} and its zip"
  VERBATIM)
add_custom_target(tobrel_web_app ALL DEPENDS ${_web_app}/index.html ${_web_app_zip})
# For the tests: where the folder is, and the icons it is made from.
set_target_properties(tobrel_web_app PROPERTIES TOBREL_FOLDER ${_web_app}
                      TOBREL_ICONS ${_web_icons})
