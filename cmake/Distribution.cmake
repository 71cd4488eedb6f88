# The distribution, build/dist: the program setup and beside it the folder Data with everything it installs
# (the plug-in modules, the loader modules with their support file, the merge program, the fonts, a fresh
# Kovrin.Ini, the help document and the plot-style templates).
set(dist ${CMAKE_BINARY_DIR}/dist)
set(data ${dist}/Data)

# A first start: the program version, three empty lists and two zeros, in text mode (CR LF).
file(STRINGS ${PROJECT_SOURCE_DIR}/core/text_tokens.h version_line REGEX "G_Program_Version = [0-9]+")
string(REGEX MATCH "= ([0-9]+)" version_match "${version_line}")
string(ASCII 13 cr)
set(fresh_ini "${CMAKE_MATCH_1}${cr}\n0${cr}\n0${cr}\n0${cr}\n0${cr}\n0${cr}\n")
file(WRITE ${CMAKE_BINARY_DIR}/dist-parts/Kovrin.Ini.new "${fresh_ini}")
configure_file(${CMAKE_BINARY_DIR}/dist-parts/Kovrin.Ini.new ${CMAKE_BINARY_DIR}/dist-parts/Kovrin.Ini COPYONLY)

add_custom_command(
  OUTPUT ${data}/BPHelp.pdf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${data}
  COMMAND gcgdi_text_to_pdf ${PROJECT_SOURCE_DIR}/docs/bphelp.txt ${data}/BPHelp.pdf
  DEPENDS gcgdi_text_to_pdf ${PROJECT_SOURCE_DIR}/docs/bphelp.txt
  COMMENT "Typesetting the help document BPHelp.pdf")
add_custom_command(
  OUTPUT ${data}/Kovrin_EN.shx ${data}/Kovrin_HZ.shx
  COMMAND ${CMAKE_COMMAND} -E make_directory ${data}
  COMMAND gcad_make_shx_file ${data}/Kovrin_EN.shx
  COMMAND gcad_make_shx_file ${data}/Kovrin_HZ.shx big
  DEPENDS gcad_make_shx_file
  COMMENT "Writing the plug-in's fonts Kovrin_EN.shx and Kovrin_HZ.shx")

set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
add_custom_target(dist ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${data}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:setup> ${dist}/setup
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:KV_RizorArur2023> $<TARGET_FILE:KV_VurevOdir2026>
          ${bin}/GLDR2023P.dll $<TARGET_FILE:GLDR2024P> ${bin}/itextsharp.dll $<TARGET_FILE:Qmg2>
          ${bin}/GCAD1.ccc ${bin}/GCAD2.ccc ${bin}/GCAD3.ccc ${CMAKE_BINARY_DIR}/dist-parts/Kovrin.Ini ${data}
  DEPENDS setup KV_RizorArur2023 KV_VurevOdir2026 GLDR2024P kv_merge_support Qmg2 gcplot_style_templates
          ${data}/BPHelp.pdf ${data}/Kovrin_EN.shx ${data}/Kovrin_HZ.shx
  COMMENT "Putting the distribution together in ${dist}"
  VERBATIM)
