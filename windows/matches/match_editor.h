#pragma once

#include "platform/forms/forms.h"

namespace bz {

struct Program;

class MatchEditor : public Form {
 public:
  explicit MatchEditor(Program& program);

 protected:
  void Design() override;

 private:
  Program& program_;
};

}  // namespace bz
