# One place for the warning flags every target of the project gets.
function(quillowen_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QUILLOWEN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
