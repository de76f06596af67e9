// Compiles a resource source into resource entries in the layouts of
// toolbox/resource_layouts.h.
#pragma once

#include <string_view>
#include <vector>

#include "toolbox/resource_file.h"
#include "toolbox/tools/rezc/rez_lexer.h"

namespace rezc {

// Grammar (words are case-sensitive; [] optional, {} repeated):
//
//   source   := { resource }
//   resource := "resource" TYPE id [name] "{" body "}" [";"]
//   rect     := "{" top "," left "," bottom "," right "}"
//   text     := STRING { STRING }                  adjacent strings join
//
//   'STR#' body := [ text { "," text } [","] ]
//   'MENU' body := { "title" text ";"
//                  | "item" text { "key" STRING | "checked" | "disabled" } ";"
//                  | "separator" ";"                 a dimmed "-" item
//                  | "disabled" ";" }                the whole menu
//   'DLOG' body := { "bounds" rect ";" | "title" text ";" | "procid" int ";"
//                  | "visible" ";" | "invisible" ";" | "goaway" ";"
//                  | "refcon" int ";" | "items" int ";" }
//                  bounds is required; items defaults to the dialog's own ID
//   'DITL' body := { kind number rect { "disabled" } [payload] ";" }
//                  numbers run 1, 2, 3, ... in order
//       kind "user": no payload          "button", "check", "radio": text
//       kind "static": text              "edit": [text]
//       kind "popup": "menu" id [ "titlewidth" int ]
//   other types  := { "hex" STRING ";" | "bytes" text ";" }  raw data
//
// Throws SourceError at the offending token.
std::vector<ResourceEntry> CompileResourceSource(std::string_view source);

}  // namespace rezc
