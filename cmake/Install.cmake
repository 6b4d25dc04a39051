# The installation. The program finds its component libraries and app.ini
# beside itself (through its own path, /proc/self/exe), so all of them share
# one private folder; bin/ holds a relative link to the program. The help
# pages, the same on every architecture, lie in the shared data folder.
set(SONVERA_INSTALL_APPDIR "${CMAKE_INSTALL_LIBDIR}/sonvera" CACHE STRING
  "Folder of the program and what it loads, relative to the prefix")
set(SONVERA_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/sonvera" CACHE STRING
  "Folder of the help pages, relative to the prefix")
set(SONVERA_APP_ID org.example.sonvera)
set(staged ${CMAKE_BINARY_DIR}/installed-files)

install(TARGETS sonvera sonvera-convert sonvera_components
    ZOVAudioDesign2 ZOVAudioFile2 ZOVDuvuvAraruruzeze2 ZOVAudioPlayer2 NCTWMAFile2
  RUNTIME DESTINATION ${SONVERA_INSTALL_APPDIR}
  LIBRARY DESTINATION ${SONVERA_INSTALL_APPDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION ${SONVERA_INSTALL_DATADIR}/help)
# The installed app.ini marks an installed copy: its settings go to the
# user's configuration folder even where the program's folder is writable.
set(SONVERA_INSTALLED 1)
configure_file(${PROJECT_SOURCE_DIR}/src/resources/app.ini.in ${staged}/app.ini @ONLY)
install(FILES ${staged}/app.ini DESTINATION ${SONVERA_INSTALL_APPDIR})

# Compressed as Debian wants: best ratio, and neither name nor time in the
# header, so that the same input always gives the same bytes.
find_program(GZIP gzip REQUIRED)
function(sonvera_gzip input output)
  execute_process(COMMAND ${GZIP} -9n --stdout ${input} OUTPUT_FILE ${output} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip ${input} failed")
  endif()
endfunction()

cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_BINDIR BASE_DIRECTORY /prefix OUTPUT_VARIABLE bin_dir)
cmake_path(ABSOLUTE_PATH SONVERA_INSTALL_APPDIR BASE_DIRECTORY /prefix OUTPUT_VARIABLE app_dir)
# The program goes from its own folder to the help pages, wherever the prefix.
cmake_path(ABSOLUTE_PATH SONVERA_INSTALL_DATADIR BASE_DIRECTORY /prefix OUTPUT_VARIABLE data_dir)
file(RELATIVE_PATH data_from_app ${app_dir} ${data_dir})
set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/app/AppFolder.cpp DIRECTORY ${PROJECT_SOURCE_DIR}/src
  APPEND PROPERTY COMPILE_DEFINITIONS "SONVERA_DATA_FROM_APP_FOLDER=\"${data_from_app}\"")
file(MAKE_DIRECTORY ${staged}/bin)
foreach(program sonvera sonvera-convert)
  file(RELATIVE_PATH program_link ${bin_dir} ${app_dir}/${program})
  file(CREATE_LINK ${program_link} ${staged}/bin/${program} SYMBOLIC)
  install(FILES ${staged}/bin/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/src/resources/sonvera.1.in ${staged}/sonvera.1 @ONLY)
sonvera_gzip(${staged}/sonvera.1 ${staged}/sonvera.1.gz)
install(FILES ${staged}/sonvera.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# sonvera-convert's manual lists every key of the settings file, and its shell
# completions offer the formats: both made from the format table.
set(SETTINGS_REFERENCE "@SETTINGS_REFERENCE@")
configure_file(${PROJECT_SOURCE_DIR}/src/resources/sonvera-convert.1.in ${staged}/sonvera-convert.1.in @ONLY)
set(SONVERA_CONVERT_MANUAL ${staged}/sonvera-convert.1)
set(SONVERA_COMPLETION_BASH ${staged}/completion/sonvera-convert)
set(SONVERA_COMPLETION_ZSH ${staged}/completion/_sonvera-convert)
set(SONVERA_COMPLETION_FISH ${staged}/completion/sonvera-convert.fish)
set(completion_templates ${PROJECT_SOURCE_DIR}/src/resources/completion)
set(reference_files)
foreach(pair
    "${staged}/sonvera-convert.1.in|${SONVERA_CONVERT_MANUAL}"
    "${completion_templates}/sonvera-convert.bash.in|${SONVERA_COMPLETION_BASH}"
    "${completion_templates}/sonvera-convert.zsh.in|${SONVERA_COMPLETION_ZSH}"
    "${completion_templates}/sonvera-convert.fish.in|${SONVERA_COMPLETION_FISH}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 template)
  list(GET pair 1 made)
  add_custom_command(OUTPUT ${made}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/completion
    COMMAND sonvera_reference_files ${template} ${made}
    DEPENDS sonvera_reference_files ${template}
    VERBATIM)
  list(APPEND reference_files ${made})
endforeach()
# The manual compressed as the one above, beside the plain one that tests read.
add_custom_command(OUTPUT ${SONVERA_CONVERT_MANUAL}.gz
  COMMAND ${GZIP} -9nkf ${SONVERA_CONVERT_MANUAL}
  DEPENDS ${SONVERA_CONVERT_MANUAL}
  VERBATIM)
add_custom_target(sonvera_reference ALL DEPENDS ${reference_files} ${SONVERA_CONVERT_MANUAL}.gz)
install(FILES ${SONVERA_CONVERT_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SONVERA_COMPLETION_BASH} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${SONVERA_COMPLETION_ZSH} DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${SONVERA_COMPLETION_FISH} DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# The desktop: menu entry ("Open With" for every source type), AppStream
# metadata and the icon, drawn as SVG and rendered to the usual sizes.
install(FILES ${PROJECT_SOURCE_DIR}/src/resources/${SONVERA_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/src/resources/${SONVERA_APP_ID}.metainfo.xml.in
  ${staged}/${SONVERA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${staged}/${SONVERA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(icon_svg ${PROJECT_SOURCE_DIR}/src/resources/sonvera.svg)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  RENAME ${SONVERA_APP_ID}.svg)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(SONVERA_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_pngs)
foreach(size ${SONVERA_ICON_SIZES})
  set(png ${staged}/icons/${size}x${size}/${SONVERA_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${icon_svg}
    DEPENDS ${icon_svg}
    VERBATIM)
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(sonvera_icons ALL DEPENDS ${icon_pngs})
