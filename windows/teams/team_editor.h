#pragma once

#include "platform/forms/forms.h"

namespace bz {

struct Program;

class TeamEditor : public Form {
 public:
  explicit TeamEditor(Program& program);

 protected:
  void Design() override;

 private:
  Program& program_;
};

}  // namespace bz
