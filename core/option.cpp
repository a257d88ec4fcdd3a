#include "core/option.h"

#include <string_view>
#include <utility>

namespace zk {

void OptionValues::Set(const OptionDeclaration& option, std::string value) {
  values_[option.flag] = std::move(value);
}

std::string OptionValues::Value(const OptionDeclaration& option) const {
  const auto found = values_.find(option.flag);
  return found != values_.end() ? found->second : std::string(option.default_value);
}

bool IsAllowedValue(const OptionDeclaration& option, const std::string& value) {
  if (option.choices.empty()) return true;
  for (const OptionChoice& choice : option.choices)
    if (value == choice.value) return true;
  return false;
}

std::size_t ChoiceIndex(const OptionDeclaration& option, const std::string& value) {
  std::size_t fallback = 0;
  for (std::size_t i = 0; i < option.choices.size(); ++i) {
    if (value == option.choices[i].value) return i;
    if (std::string_view(option.default_value) == option.choices[i].value) fallback = i;
  }
  return fallback;
}

}  // namespace zk
