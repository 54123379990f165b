# The installed files that no single folder's rules own: the tools built in folders that may
# be absent, the documentation, and on Windows the notes that go beside the module.

if(TARGET felinade-stress)
  felinade_install_tool(felinade-stress "hostile host behaviour against a VST 2 plug-in")
endif()
if(TARGET felinade)
  felinade_install_tool(felinade "the Felinade effect as a JACK application")
endif()

if(WIN32)
  # A Windows user opens these with a double-click: plain text, beside the module.
  install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION . RENAME README.txt)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/windows/Where-to-put-the-plug-in.txt DESTINATION .)
  if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
  endif()
  return()
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${FELINADE_INSTALL_DOC_DIR})
# The README shows the editor from docs/.
install(FILES ${PROJECT_SOURCE_DIR}/docs/face.png ${PROJECT_SOURCE_DIR}/docs/face-2x.png
        DESTINATION ${FELINADE_INSTALL_DOC_DIR}/docs)
install(FILES ${PROJECT_SOURCE_DIR}/docs/felinade-jack-window.png
        DESTINATION ${FELINADE_INSTALL_DOC_DIR}/docs)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${FELINADE_INSTALL_DOC_DIR})
endif()
