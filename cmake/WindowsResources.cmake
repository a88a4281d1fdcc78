# Compiles plugin/resources/RUR.rc into a target, with the binary resources it embeds made
# at build time: the property list and terminology from HostResources.txt, and the emblem.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

function(blp_add_windows_resources target)
  set(resources ${PROJECT_SOURCE_DIR}/plugin/resources)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/resources)
  file(MAKE_DIRECTORY ${out})

  add_custom_command(
    OUTPUT ${out}/pipl.bin ${out}/aete.bin
    COMMAND Python3::Interpreter ${resources}/make_host_resources.py
            ${resources}/HostResources.txt ${out}/pipl.bin ${out}/aete.bin
    DEPENDS ${resources}/make_host_resources.py ${resources}/HostResources.txt
    COMMENT "Property list and terminology from HostResources.txt")
  add_custom_command(
    OUTPUT ${out}/emblem.bmp
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/ui/make_emblem.py ${out}/emblem.bmp
    DEPENDS ${PROJECT_SOURCE_DIR}/ui/make_emblem.py
    COMMENT "Emblem bitmap")

  set(script ${resources}/RUR.rc)
  # windres reports no header dependencies; name everything the script reads.
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS
    "${out}/pipl.bin;${out}/aete.bin;${out}/emblem.bmp;${resources}/StringTable.h;${resources}/RUR.manifest;${PROJECT_SOURCE_DIR}/ui/Dialogs.rc;${PROJECT_SOURCE_DIR}/ui/DialogTemplates.h")
  target_sources(${target} PRIVATE ${script})
  target_include_directories(${target} PRIVATE ${out} ${resources} ${PROJECT_SOURCE_DIR}/ui)
endfunction()
