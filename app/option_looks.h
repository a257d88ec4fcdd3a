#pragma once

// Where the window draws each option's control and how: the design's
// places and sizes, kept apart from the declarations, which say what an
// option is and are the same for every front end.

#include "core/option.h"
#include "system/translate.h"

namespace zk {

// An area of the window in its design's pixels, measured from the top-left
// corner of the client area at the design size (the window keeps the
// distance to the right edge when it grows).
struct DesignRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// How the window shows an option: a drop-down list for a list option, a
// text field for a text option, at `rect`.
struct OptionLook {
  const OptionDeclaration* option = nullptr;
  DesignRect rect = {};
  // What the control does, in the window's tooltip, where the option's
  // declaration says nothing more than its label; marked for the catalogs.
  const char* tooltip = "";
  // A text shown beside the control, such as the unit of a number ("KiB"),
  // and where it stands; empty for none. It is the same in every language.
  const char* unit_label = "";
  DesignRect unit_label_rect = {};
  // Numbers line up in the fixed-pitch font of the log.
  bool fixed_pitch = false;
  // The drop-down arrow is drawn narrow, so that a control the design made
  // small still shows its longest item whole.
  bool narrow_arrow = false;
};

// The look of `option`; an option that the window's table does not hold
// looks like the default OptionLook (a test holds the table to every
// option of the function table).
const OptionLook& LookOf(const OptionDeclaration& option);

}  // namespace zk
