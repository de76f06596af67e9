# Writes the manual page lumet(1) from the commands' own --help texts:
#   cmake -DLUMET=path/to/lumet -DHELP2MAN=path/to/help2man -DMANUAL_TEXT=path/to/manual_text
#         -DSOURCE_DIR=... -DOUTPUT=lumet.1 -P lumet_man_page.cmake
# help2man lays out `lumet --help`; every subcommand listed there adds a
# section of its own with its `lumet NAME --help`; the other sections come
# from the project's Markdown texts through manual_text.
foreach(variable LUMET HELP2MAN OUTPUT MANUAL_TEXT SOURCE_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "lumet_man_page.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${LUMET} --help OUTPUT_VARIABLE main_help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "lumet --help failed: ${status}")
endif()
# The subcommands: the lines after "Subcommands:" that start with two spaces and a name.
string(FIND "${main_help}" "Subcommands:" at)
string(SUBSTRING "${main_help}" ${at} -1 listed)
string(REGEX MATCHALL "\n  [a-z][a-z0-9-]*" names "${listed}")

set(include_text "[DESCRIPTION]\nlumet loads the Wavelore extension bundle and drives it as the Lumet host does:\nit records sampling runs to CSV, WAV, EDF+, BDF+ and sigrok session files, evaluates formulas and\nreports what the host learns of each channel.\n\n[COMMANDS]\n")
foreach(name ${names})
  string(STRIP "${name}" name)
  execute_process(COMMAND ${LUMET} ${name} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lumet ${name} --help failed: ${status}")
  endif()
  # roff: a leading dot or quote would start a request, a backslash an escape.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "\n${help}")
  string(APPEND include_text ".SS \"lumet ${name}\"\n.nf\n${help}\n.fi\n")
endforeach()
# The sections that are texts of their own, each from the one Markdown text
# that holds it: the README, docs/formulas.md (which the README shows too) and
# docs/manual.md (the manual's own sections); FILES joins three of them.
set(sections
  "FORMULAS|docs/formulas.md|Formulas"
  "THE SETTINGS DIALOG|docs/formulas.md|Keys in the settings dialog"
  "THE LIVE VIEW|docs/manual.md|The live view"
  "JSON OUTPUT|docs/manual.md|JSON output"
  "STREAMS|docs/manual.md|Streams"
  "EXIT STATUS|README.md|Exit status"
  "ENVIRONMENT|docs/manual.md|Environment"
  "FILES|docs/manual.md|Files"
  "FILES|README.md|Recordings"
  "FILES|README.md|Files written whole or not at all"
  "SIGNALS|docs/manual.md|Signals"
  "EXAMPLES|docs/manual.md|Examples")
foreach(entry ${sections})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 title)
  list(GET parts 1 file)
  list(GET parts 2 heading)
  execute_process(COMMAND ${MANUAL_TEXT} ${SOURCE_DIR}/${file} ${heading} OUTPUT_VARIABLE roff RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "manual_text ${file} \"${heading}\" failed: ${status}")
  endif()
  # Entries of one title in a row make one section.
  if(NOT title STREQUAL previous_title)
    string(APPEND include_text "\n[${title}]\n")
  endif()
  set(previous_title "${title}")
  string(APPEND include_text "${roff}")
endforeach()

get_filename_component(output_dir ${OUTPUT} DIRECTORY)
set(include_file ${output_dir}/lumet.h2m)
file(WRITE ${include_file} "${include_text}")
# help2man reads the texts in its locale: a UTF-8 one keeps π and µ.
execute_process(
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8 --version-string=${VERSION}
          "--name=the Lumet host stand-in that drives the Wavelore extension"
          --section=1 --include=${include_file} --output=${OUTPUT} ${LUMET}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed: ${status}")
endif()
# The texts hold UTF-8 (π, µ, ±): said on the first line, where man looks for it.
file(READ ${OUTPUT} page)
file(WRITE ${OUTPUT} ".\\\" -*- coding: UTF-8 -*-\n${page}")
