#pragma once

// Options of the functions, declared once beside the function that reads
// them. A declaration says what an option is: its flag and help, its
// label and tooltip, and either its choices, each with the value that it
// stands for, or that it takes a text; and its default. The command line
// builds its flag, --help line, man page and completion from it, the
// window its control (where and how the control is drawn is the window's
// own: app/option_looks.h). Each front end checks what the user gave, once,
// as it takes it in (a flag's argument, a stored setting's text, a list's
// item), into OptionValues; the functions read their values typed
// (`request.options.Get(kCrcWidthOption)` is a CrcWidth) and never parse.
//
// The core knows none of the types that options stand for, so a list
// option is a template over its value type, declared with the table of its
// items by the library that knows the type. The front ends meet every
// option as an OptionDeclaration, a list's items as their texts; and
// OptionValues holds a list's item by its position, which Get turns into
// the item's value through the declaration's table.

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace zk {

// What an option is called and what it does, in the words of each front
// end. The texts that a person reads (help, label, tooltip) are marked for
// the catalogs with TrLater() and shown through Tr(); the flag and the
// value name are the same in every language.
struct OptionDescription {
  // The command line's flag without its dashes ("crc" for --crc); it also
  // names the option's value in OptionValues and in the window's stored
  // settings.
  const char* flag;
  const char* value_name;  // the flag's argument in --help: "BITS"
  const char* help;        // the flag's line in --help
  // What the window's control sets, in a word or two, shown before it when
  // the window has room; empty for none.
  const char* label = "";
  // Shown while the pointer rests on the window's control; empty for none.
  const char* tooltip = "";
};

// One item of a list option as the front ends meet it.
struct OptionChoice {
  const char* text;   // what the flag takes and a stored setting holds: "16"
  const char* shown;  // the list item in the window: "16bit"
};

// An option whatever the type of its value: all that the front ends need
// to build its flag and its control. ListOption and TextOption are the two
// kinds.
class OptionDeclaration : public OptionDescription {
 public:
  enum class Kind { List, Text };
  const Kind kind;
  const std::size_t default_choice;  // the position of a list's item at start
  const char* const default_text;    // a text option's text at start

  // A list's items, in the window's order: how many, and the texts of the
  // one at `index`. A text option has none.
  virtual std::size_t ChoiceCount() const { return 0; }
  virtual OptionChoice Choice(std::size_t index) const;

  // The position of the list's item whose text is `text`; none when no
  // item has it, or for a text option.
  std::optional<std::size_t> ChoiceOf(std::string_view text) const;

  // The text that the option holds at start, as a flag would give it: the
  // default item's text, or the default text.
  const char* DefaultText() const;

 protected:
  constexpr OptionDeclaration(const OptionDescription& description, Kind kind,
                              std::size_t default_choice, const char* default_text)
      : OptionDescription(description),
        kind(kind),
        default_choice(default_choice),
        default_text(default_text) {}
  // Declarations are constants, used where they are declared and never
  // destroyed through this class.
  ~OptionDeclaration() = default;
};

// One item of a list option in its declaration's table: its texts and the
// value that it stands for.
template <typename T>
struct TypedChoice {
  const char* text;
  const char* shown;
  T value;
};

// A list option whose items stand for values of type T, declared with the
// table of its items in the window's order and the value that it has at
// start:
//   inline constexpr TypedChoice<CrcWidth> kCrcWidthChoices[] = {
//       {"16", "16bit", CrcWidth::Crc16}, {"32", "32bit", CrcWidth::Crc32}};
//   inline constexpr ListOption<CrcWidth> kCrcWidthOption{
//       {.flag = "crc", ...}, kCrcWidthChoices, CrcWidth::Crc32};
// An empty table, a default that is none of the items, and two items of
// one text or one value do not compile.
template <typename T>
class ListOption final : public OptionDeclaration {
 public:
  consteval ListOption(const OptionDescription& description, std::span<const TypedChoice<T>> items,
                       T default_value)
      : OptionDeclaration(description, Kind::List, PositionOf(items, default_value), ""),
        items_(items) {
    for (std::size_t i = 0; i < items.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (std::string_view(items[j].text) == items[i].text || items[j].value == items[i].value)
          throw "two items of a list option have one text or one value";
  }

  std::size_t ChoiceCount() const override { return items_.size(); }
  OptionChoice Choice(std::size_t index) const override {
    return {items_[index].text, items_[index].shown};
  }

  // The value of the item at `index`, a position below ChoiceCount().
  constexpr T ValueAt(std::size_t index) const { return items_[index].value; }

  // The position of the item that stands for `value`; none when no item
  // does.
  constexpr std::optional<std::size_t> IndexOf(T value) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i].value == value) return i;
    return std::nullopt;
  }

 private:
  static consteval std::size_t PositionOf(std::span<const TypedChoice<T>> items, T value) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].value == value) return i;
    throw "the default of a list option is none of its items";
  }

  std::span<const TypedChoice<T>> items_;
};

// An option that takes any text, such as a prefix for file names.
class TextOption final : public OptionDeclaration {
 public:
  consteval TextOption(const OptionDescription& description, const char* default_text)
      : OptionDeclaration(description, Kind::Text, 0, default_text) {}
};

// The values of the options for one run, by flag: a list's item by its
// position among the choices, a text option's text. An option that the
// front end did not set has its default.
class OptionValues {
 public:
  // --- the typed values, as the functions read them ---
  template <typename T>
  T Get(const ListOption<T>& option) const {
    return option.ValueAt(ChoiceIndex(option));
  }
  std::string Get(const TextOption& option) const { return Text(option); }

  // Sets a list option to the item that stands for `value`: false, and the
  // option's value kept, when none does.
  template <typename T>
  bool Set(const ListOption<T>& option, std::type_identity_t<T> value) {
    const std::optional<std::size_t> index = option.IndexOf(value);
    return index && SetChoice(option, *index);
  }
  void Set(const TextOption& option, std::string text);

  // --- the front ends' edges: what the user gave, checked as it comes ---
  // Sets a list option to its item at `index` (the window's list): false,
  // and the option's value kept, when the option has no such item.
  bool SetChoice(const OptionDeclaration& option, std::size_t index);
  // Sets an option from its text (a flag's argument, a stored setting): a
  // list to the item of that text, a text option to the text itself; false,
  // and the option's value kept, when a list has no item of that text.
  bool SetText(const OptionDeclaration& option, std::string_view text);

  // The position of a list option's item; 0 for a text option.
  std::size_t ChoiceIndex(const OptionDeclaration& option) const;
  // The option's value as SetText takes it and a stored setting holds it:
  // the item's text, or the text.
  std::string Text(const OptionDeclaration& option) const;

 private:
  std::map<std::string, std::size_t, std::less<>> choices_;
  std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace zk
