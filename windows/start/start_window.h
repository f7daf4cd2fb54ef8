#pragma once

#include "platform/forms/forms.h"

namespace bz {

struct Program;

class StartWindow : public Form {
 public:
  explicit StartWindow(Program& program);

 protected:
  void Design() override;

 private:
  Program& program_;
};

}  // namespace bz
