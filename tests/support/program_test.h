#pragma once
// Fixture for window tests: a fresh working directory, a recording Ui and the
// whole program on Qt's offscreen platform. TearDown fails on message boxes
// the test did not take.

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/fake_ui.h"
#include "tests/support/work_dir.h"
#include "windows/program.h"

namespace bz {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { program = std::make_unique<Program>(ui); }
  void TearDown() override {
    ui.ExpectNoMessages();
    program.reset();
  }
  // Builds the program anew (for instance after writing files), dropping the
  // old one; recorded beeps and messages stay.
  void Restart() {
    program.reset();
    program = std::make_unique<Program>(ui);
  }

  TempWorkDir dir;
  FakeUi ui;
  std::unique_ptr<Program> program;
};

}  // namespace bz
