#pragma once

#include "platform/forms/forms.h"

namespace bz {

struct Program;

class MainWindow : public Form {
 public:
  explicit MainWindow(Program& program);

 protected:
  void Design() override;

 private:
  Program& program_;
};

}  // namespace bz
