// A test fixture with the built bundle loaded into a fresh host, its handle
// checking mode on, and the host's table recorded for direct service calls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "extension/support/host_link.h"
#include "host/core/host.h"

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override { LoadHost(); }
  void TearDown() override;

  // Replaces the host with a fresh one built with these settings and
  // reference number and loads the bundle into it; checking mode on.
  void LoadHost(lumet::HostSettings settings = {}, int16_t extensionRef = lumet::DefaultExtensionRef);

  lumet::Host& host() { return *host_; }

  std::unique_ptr<lumet::Host> host_;

 private:
  std::unique_ptr<lumet::Host::Scope> scope_;
};

// `Handle name` = a new instance through selector 6 of the fixture's host; the
// test fails when there is none.
#define CREATE_INSTANCE(name)                                                            \
  Handle name = host().CreateInstance();                                                 \
  if (name == nullptr) {                                                                 \
    FAIL() << "selector 6 made no instance"                                              \
           << (host().Alerts().empty() ? std::string() : ": " + host().Alerts().back()); \
  }

// Makes gHostServices of the test process point at a host's table, so that the
// inline callers of support/host_link.h (host::NewHandle(...)) reach it.
void RecordServiceTable(lumet::Host& host);
