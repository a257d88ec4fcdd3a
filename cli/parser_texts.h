#pragma once

// The command-line parser's own texts (CLI11's help headings and usage
// errors) in the user's language. CLI11 writes them in English; under a
// Japanese locale they are put into Japanese here, the rest of the help
// being the program's own marked texts.

#include <string>

namespace CLI {
class App;
}  // namespace CLI

namespace zk::cli {

// Gives the parser's help headings, its help and version flags and its
// usage errors the user's language. Call before adding the options, so that
// they join the translated group.
void TranslateParserTexts(CLI::App& app);

// A usage error of the parser in the user's language: the English message
// matched against the parser's message forms and filled into the form's
// translation; a message of another form stays as it is.
std::string UsageErrorText(const std::string& message);

}  // namespace zk::cli
