// Strict reading of the JSON text of a document: a bounded depth, no key twice
// in an object, nothing after the value but white space; and short excerpts of
// values for the messages that name them.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "host/documents/document.h"

namespace lumet {

// Containers nested deeper than this are refused; a document needs two levels.
constexpr int MaxJsonDepth = 64;

// Text that is not JSON: "not JSON at line L, column C: REASON", where L and C
// count from 1 (C in characters) and point at the character the parser stopped at.
struct NotJsonError : DocumentError {
  using DocumentError::DocumentError;
};

// The value of a JSON text. A leading UTF-8 byte-order mark is skipped. Throws
// NotJsonError for text that is not JSON (anything but white space after the
// value included), and DocumentError with one short line for text that looks
// like UTF-16 or UTF-32, holds a NUL byte, nests deeper than MaxJsonDepth,
// repeats a key within one object or has a number no double holds (1e400).
nlohmann::json ReadStrictJson(const std::string& text);

// A value as a message may quote it: a text cut to a few characters (marked
// "…"), a number, true, false or null as written, "an object" or "an array"
// for containers; always one short line.
std::string JsonExcerpt(const nlohmann::json& value);

// A key for a message: quoted, cut like a text value.
std::string KeyExcerpt(const std::string& key);

}  // namespace lumet
