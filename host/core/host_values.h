// GetHostValue: the host's answers to numbered questions. The core answers the
// channel count and the separators; other modules add codes of their own.
#pragma once

#include <cstdint>

namespace lumet {

class Host;

using HostValueProc = int32_t (*)(Host& host);

// Adds an answer for a code; registering a code twice aborts.
void RegisterHostValue(int16_t code, HostValueProc answer);

// The answer for a code; 0 for a code nobody answers.
int32_t HostValue(Host& host, int16_t code);

struct HostValueRegistration {
  HostValueRegistration(int16_t code, HostValueProc answer) { RegisterHostValue(code, answer); }
};

}  // namespace lumet

// LUMET_HOST_VALUE(201, StandardFilterValue) answers code 201 with
// StandardFilterValue(host), from a static object of the module.
#define LUMET_HOST_VALUE(code, procedure) \
  static ::lumet::HostValueRegistration lumetHostValue_##procedure(code, &procedure)
