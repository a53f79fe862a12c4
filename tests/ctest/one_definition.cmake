# No function or global of the game library has two definitions.
add_test(NAME one_definition
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/one_definition.sh $<TARGET_FILE:glimspark_lib>)
set_tests_properties(one_definition PROPERTIES TIMEOUT 60)
