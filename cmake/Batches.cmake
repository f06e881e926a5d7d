# Compiling many small sources one by one spends most of the time parsing the
# same headers again and again. A target given to qv_compile_in_batches is
# compiled as a few generated sources instead, each including a run of its
# .cpp files (in folder order, so a batch shares its headers).
#
# The generated files include the sources by paths relative to themselves,
# never absolute ones: __FILE__ and the line markers then read the same in
# every checkout, so the compiler cache reuses the objects of another clone.
#
#   qv_compile_in_batches(<target> <sources per batch>)
# A source whose property QV_COMPILE_ALONE is set stays a translation unit of
# its own.
option(QV_BATCH_SOURCES "Compile the sources of a target in batches" ON)
set(QV_SOURCES_PER_BATCH 8 CACHE STRING "Sources compiled together in one batch")

function(qv_compile_in_batches target batch_size)
  if(NOT QV_BATCH_SOURCES)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(out_dir "${binary_dir}/batches/${target}")
  set(batchable)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path "${src}" ABSOLUTE BASE_DIR "${source_dir}")
    get_source_file_property(alone "${path}" QV_COMPILE_ALONE)
    if(NOT alone)
      list(APPEND batchable "${path}")
    endif()
  endforeach()
  list(LENGTH batchable count)
  if(count LESS 2)
    return()
  endif()

  set(batch_files)
  set(index 0)
  set(in_batch 0)
  set(content "")
  foreach(path IN LISTS batchable)
    file(RELATIVE_PATH relative "${out_dir}" "${path}")
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL batch_size)
      set(file "${out_dir}/batch_${index}.cpp")
      file(CONFIGURE OUTPUT "${file}" CONTENT "${content}" @ONLY)
      list(APPEND batch_files "${file}")
      math(EXPR index "${index} + 1")
      set(in_batch 0)
      set(content "")
    endif()
  endforeach()
  if(in_batch GREATER 0)
    set(file "${out_dir}/batch_${index}.cpp")
    file(CONFIGURE OUTPUT "${file}" CONTENT "${content}" @ONLY)
    list(APPEND batch_files "${file}")
  endif()
  # The batches stay listed beside their sources, which are kept in the
  # target (for the editors) but not compiled on their own.
  set_source_files_properties(${batchable} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batch_files})
endfunction()
