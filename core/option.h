#pragma once

// Options of the functions, declared once beside the function that reads
// them. A declaration says everything a front end needs: the command line
// builds its flag, --help line, man page and completion from it, the window
// its control, and both hand the chosen values to the run as OptionValues.

#include <cstddef>
#include <map>
#include <span>
#include <string>

namespace zk {

// One value of an option chosen from a list.
struct OptionChoice {
  const char* value;  // what the flag takes and the function reads: "16"
  const char* shown;  // the list item in the window: "16bit"
};

// An area of the window in its design's pixels, measured from the top-left
// corner of the client area at the design size (the window keeps the
// distance to the right edge when it grows).
struct DesignRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// How the window shows an option.
struct OptionControl {
  enum class Kind { List, TextField };
  Kind kind = Kind::List;
  DesignRect rect = {};
  // What the control sets, in a word or two, shown before it when the
  // window has room; empty for none.
  const char* label = "";
  // A text shown beside the control, such as the unit of a number ("KB"),
  // and where it stands; empty for none.
  const char* unit_label = "";
  DesignRect unit_label_rect = {};
  // Numbers line up in the fixed-pitch font of the log.
  bool fixed_pitch = false;
  // The drop-down arrow is drawn narrow, so that a control the design made
  // small still shows its longest item whole.
  bool narrow_arrow = false;
  const char* tooltip = "";
};
// The texts of OptionDeclaration and OptionControl that a person reads
// (help, label, tooltip) are marked for the catalogs with TrLater() and
// shown through Tr(); the values, value names and the unit label are the
// same in every language.

struct OptionDeclaration {
  // The command line's flag without its dashes ("crc" for --crc); it also
  // names the option's value in OptionValues.
  const char* flag;
  const char* value_name;  // the flag's argument in --help: "BITS"
  const char* help;        // the flag's line in --help
  // A list's values, in the window's order; empty for a text field, which
  // takes any text.
  std::span<const OptionChoice> choices = {};
  // A list's value or a text field's text at start.
  const char* default_value;
  OptionControl control;
};

// The values of the options for one run, by flag. An option the front end
// did not set has its declared default.
class OptionValues {
 public:
  void Set(const OptionDeclaration& option, std::string value);
  std::string Value(const OptionDeclaration& option) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// Whether `value` is one that the option takes: any text for a text field,
// one of the choices' values for a list.
bool IsAllowedValue(const OptionDeclaration& option, const std::string& value);

// The position of `value` among a list's choices; the default's position
// when it is none of them.
std::size_t ChoiceIndex(const OptionDeclaration& option, const std::string& value);

}  // namespace zk
