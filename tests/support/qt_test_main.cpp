// Test main for everything that creates widgets: Qt's offscreen platform, a
// fixed style, locale and font, so that results do not differ between machines.

#include <gtest/gtest.h>

#include "platform/forms/qt_ui.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  bz::Application application("bz_tests");
  return RUN_ALL_TESTS();
}
