#pragma once

#include "platform/forms/forms.h"

namespace bz {

struct Program;

class AboutWindow : public Form {
 public:
  explicit AboutWindow(Program& program);

 protected:
  void Design() override;

 private:
  Program& program_;
};

}  // namespace bz
