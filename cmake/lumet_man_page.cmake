# Writes the manual page lumet(1) from the commands' own --help texts:
#   cmake -DLUMET=path/to/lumet -DHELP2MAN=path/to/help2man -DOUTPUT=lumet.1 -P lumet_man_page.cmake
# help2man lays out `lumet --help`; every subcommand listed there adds a
# section of its own with its `lumet NAME --help`.
foreach(variable LUMET HELP2MAN OUTPUT)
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

set(include_text "[DESCRIPTION]\nlumet loads the Wavelore extension bundle and drives it as the Lumet host does:\nit records sampling runs to CSV, WAV, EDF+ and BDF+ files, evaluates formulas and\nreports what the host learns of each channel.\n\n[COMMANDS]\n")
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
# The exit codes, as the README's table gives them.
string(APPEND include_text "\n[EXIT STATUS]\nEvery command answers with one exit code for each kind of failure, after one line on standard error that says why.\n.TP\n.B 0\nSuccess; also a live run ended by Ctrl-C or by closing its view, its documented ways to stop.\n.TP\n.B 1\nThe run failed: a write error, a script's check failed, the recording fell behind;\n.B eval\nof a formula that does not compile (its answer, with the caret).\n.TP\n.B 2\nBad usage or an unusable input: flags, a document, a block, a script, a\n.B \\-\\-formula\nthat does not compile (nothing is recorded).\n.TP\n.B 128 + N\nAny other run stopped by signal N.\n")
string(APPEND include_text "\n[FILES]\n.TP\n.I ../lib/lumet/Wavelore.bundle\nThe extension bundle, found from lumet's own folder unless \\fB\\-\\-bundle\\fR names another.\n.TP\n.I ../lib/lumet/lumet.rsrc\nThe host's messages.\n")

get_filename_component(output_dir ${OUTPUT} DIRECTORY)
set(include_file ${output_dir}/lumet.h2m)
file(WRITE ${include_file} "${include_text}")
execute_process(
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr --version-string=${VERSION}
          "--name=the Lumet host stand-in that drives the Wavelore extension"
          --section=1 --include=${include_file} --output=${OUTPUT} ${LUMET}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed: ${status}")
endif()
