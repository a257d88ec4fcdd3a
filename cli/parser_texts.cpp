#include "cli/parser_texts.h"

#include <CLI/CLI.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "system/translate.h"

namespace zk::cli {

namespace {

// The forms of the usage errors that this program's options can meet, as
// CLI11 words them, with {0}, {1}, ... for what it fills in. Each is also
// the text's entry in the catalogs.
constexpr const char* kUsageErrorForms[] = {
    TrLater("{0} is required"),
    TrLater("{0}: {1} not in {2}"),
    TrLater("{0}: the name is empty"),
    TrLater("The following argument was not expected: {0}"),
    TrLater("The following arguments were not expected: {0}"),
    TrLater("{0}: {1} required {2} missing"),
    TrLater("{0}: At Most {1} required but received {2}"),
    TrLater("{0}: At least {1} required but received {2}"),
    TrLater("Could not convert: {0} = {1}"),
    TrLater("The value {0} is not an allowed value for {1}"),
    TrLater("{0}: too many inputs for a flag"),
    TrLater("{0}: Should be true/false or a number"),
};

// What `message` holds in the places of the form's {n}, in order, or
// nothing when it is not of that form. A place ends at the first
// occurrence of the text that follows it in the form; the last one, at the
// end of the message.
std::optional<std::vector<std::string>> Match(std::string_view form, std::string_view message) {
  std::vector<std::string> values;
  std::size_t at = 0;
  for (std::size_t i = 0; i < form.size();) {
    const bool place = form[i] == '{' && i + 2 < form.size() && form[i + 2] == '}';
    if (!place) {
      if (at >= message.size() || message[at] != form[i]) return std::nullopt;
      ++at;
      ++i;
      continue;
    }
    i += 3;
    const std::size_t next_place = form.find('{', i);
    const std::string_view follows = form.substr(
        i, next_place == std::string_view::npos ? std::string_view::npos : next_place - i);
    const std::size_t end = follows.empty() ? message.size() : message.find(follows, at);
    if (end == std::string_view::npos || end == at) return std::nullopt;
    values.emplace_back(message.substr(at, end - at));
    at = end;
  }
  if (at != message.size()) return std::nullopt;
  return values;
}

// CLI11's formatter with the option column padded by the width the
// terminal gives the text rather than its bytes, so that a translated label
// ("必須") keeps the descriptions in line. A double-byte character takes
// two columns, as in the code page's width.
class AlignedFormatter : public CLI::Formatter {
 public:
  std::string make_option(const CLI::Option* opt, bool is_positional) const override {
    const std::string name = "  " + make_option_name(opt, is_positional) + make_option_opts(opt);
    const std::size_t width = Cp932Width(name);
    const std::size_t column = get_column_width();
    std::string line = name;
    const std::string description = make_option_desc(opt);
    if (description.empty()) {
      if (width < column) line.append(column - width, ' ');
      return line + "\n";
    }
    if (width >= column)
      line += "\n" + std::string(column, ' ');
    else
      line.append(column - width, ' ');
    for (const char c : description) {
      line += c;
      if (c == '\n') line.append(column, ' ');
    }
    return line + "\n";
  }
};

}  // namespace

std::string UsageErrorText(const std::string& message) {
  for (const char* form : kUsageErrorForms) {
    const std::optional<std::vector<std::string>> values = Match(form, message);
    if (!values) continue;
    const std::vector<std::string>& v = *values;
    const std::string translated = Tr(form);
    switch (v.size()) {
      case 1:
        return Fill(translated, {v[0]});
      case 2:
        return Fill(translated, {v[0], v[1]});
      case 3:
        return Fill(translated, {v[0], v[1], v[2]});
      default:
        break;
    }
  }
  return message;
}

void TranslateParserTexts(CLI::App& app) {
  const auto formatter = std::make_shared<AlignedFormatter>();
  app.formatter(formatter);
  for (const char* label :
       {TrLater("Usage"), TrLater("OPTIONS"), TrLater("Positionals"), TrLater("REQUIRED")})
    formatter->label(label, Tr(label));
  const std::string options_group = Tr("Options");
  app.option_defaults()->group(options_group);
  app.set_help_flag("-h,--help", Tr("Print this help message and exit"))->group(options_group);
  app.failure_message([](const CLI::App*, const CLI::Error& error) {
    return UsageErrorText(error.what()) + "\n" + Tr("Run with --help for more information.") + "\n";
  });
}

}  // namespace zk::cli
