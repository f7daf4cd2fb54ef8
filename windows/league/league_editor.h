#pragma once

#include "platform/forms/forms.h"

namespace bz {

struct Program;

class LeagueEditor : public Form {
 public:
  explicit LeagueEditor(Program& program);

 protected:
  void Design() override;

 private:
  Program& program_;
};

}  // namespace bz
