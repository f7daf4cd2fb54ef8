#pragma once

#include "platform/forms/forms.h"

namespace bz {

struct Program;

class TeamStrengthWindow : public Form {
 public:
  explicit TeamStrengthWindow(Program& program);

 protected:
  void Design() override;

 private:
  Program& program_;
};

}  // namespace bz
