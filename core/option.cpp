/*
 * Checks what is given for an option and keeps it under the option's flag, a list's item as a
 * position and a text as itself. An option never set has no entry, so reading it falls back on the
 * declaration's default. SetText on a list goes through ChoiceOf and SetChoice, the one place that
 * writes positions.
 */
#include "core/option.h"

#include <utility>

namespace zk {

OptionChoice OptionDeclaration::Choice(std::size_t) const { return {"", ""}; }

std::optional<std::size_t> OptionDeclaration::ChoiceOf(std::string_view text) const {
  for (std::size_t i = 0; i < ChoiceCount(); ++i)
    if (text == Choice(i).text) return i;
  return std::nullopt;
}

const char* OptionDeclaration::DefaultText() const {
  return kind == Kind::List ? Choice(default_choice).text : default_text;
}

void OptionValues::Set(const TextOption& option, std::string text) {
  texts_[option.flag] = std::move(text);
}

bool OptionValues::SetChoice(const OptionDeclaration& option, std::size_t index) {
  // A list's table is indexed unchecked when read, so a position past its end has to be refused
  // here.
  if (option.kind != OptionDeclaration::Kind::List || index >= option.ChoiceCount()) return false;
  choices_[option.flag] = index;
  return true;
}

bool OptionValues::SetText(const OptionDeclaration& option, std::string_view text) {
  if (option.kind == OptionDeclaration::Kind::Text) {
    texts_[option.flag] = std::string(text);
    return true;
  }
  const std::optional<std::size_t> index = option.ChoiceOf(text);
  // An unknown text leaves `index` empty, and && stops before it is dereferenced.
  return index && SetChoice(option, *index);
}

std::size_t OptionValues::ChoiceIndex(const OptionDeclaration& option) const {
  if (option.kind != OptionDeclaration::Kind::List) return 0;
  const auto found = choices_.find(option.flag);
  return found != choices_.end() ? found->second : option.default_choice;
}

std::string OptionValues::Text(const OptionDeclaration& option) const {
  if (option.kind == OptionDeclaration::Kind::List) return option.Choice(ChoiceIndex(option)).text;
  const auto found = texts_.find(option.flag);
  return found != texts_.end() ? found->second : std::string(option.default_text);
}

}  // namespace zk
